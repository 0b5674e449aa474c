#pragma once

#include "Conexao.h"

#include <QByteArray>
#include <QString>

// Helpers of the updater's database item that the upgrade steps call.
namespace modAtualizaBD {

// Settings of the oldest databases that a later step copies into every
// terminal: kept by the version detection for the whole process, as long as
// no later run finds their columns again.
struct ConfiguracoesLegadas
{
    qint16 NumDigitos = 0;
    qint16 TipoLeitor = 0; // the stored value minus 1
    QString DigitosVariaveis;
    QString NomeEmpresa;
    QString LocalArquivo;
    qint16 TipoCriptografia = 0;
    quint8 NaoValidaSentidoCartao = 0;
};
ConfiguracoesLegadas &Legado();

// The stored picture as a JPEG of quality 60, as every program stores photos:
// the picture is read (any format the picture loader knows), drawn into a
// 24-bit bitmap and written. Empty when it is no picture (erro says why).
std::optional<QByteArray> FotoEmJPEG(const QByteArray &foto, QString *erro = nullptr);

// Rewrites the Foto column of one person's row of the table with FotoEmJPEG.
// False on any failure (erro says why); the caller fails the upgrade.
bool ConverterFotoJPEG(platform::database::Conexao &conexao, const QString &tabela,
    const QVariant &codPessoa, const QByteArray &foto, QString *erro = nullptr);

// Every non-empty photo of the table (Funcionarios, Visitantes), one person
// after the other in the order the engine gives them.
bool ConverterFotosDaTabela(
    platform::database::Conexao &conexao, const QString &tabela, QString *erro = nullptr);

// Whether the table can be read. Safe inside the upgrade's transaction: on
// PostgreSQL a failed read would otherwise spoil it.
bool TabelaExiste(platform::database::Conexao &conexao, const QString &tabela);

} // namespace modAtualizaBD
