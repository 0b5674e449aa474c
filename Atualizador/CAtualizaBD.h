#pragma once

#include "AtualizadorBD.h"
#include "CDadosArquivo.h"
#include "IAtualiza.h"
#include "ItensAtualizacao.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform::database {
class Conexao;
}

// The result codes of the database item, in the updater's numbering.
enum ResultadoAtualizacaoBD : int {
    rbdJaAtualizado = 36, // already at the current version; nothing changed
    rbdFalha = 37, // detection or upgrade failed; the upgrade was rolled back
    rbdAtualizado = 38, // upgraded and stamped with the current version
    rbdSemConexao = 39, // no location known, or the connection failed
    rbdVersaoDesconhecida = 40 // no Versao column, or a version the updater does not know
};

// The updater's database item: opens the installation's database, finds its
// schema version and, when it is older than the current one, has the
// engine's upgrader bring it up to date.
class CAtualizaBD : public IAtualiza, public IItemComBanco
{
public:
    CAtualizaBD();
    ~CAtualizaBD() override;

    // 0 the file database (SQLite), 1 the server database (PostgreSQL).
    void SetTipoBancoDados(int tipo) override { m_tipo = tipo; }
    // The server's data provider name as the shell passes it.
    void Setprovedor(const QString &provedor) override { m_provedor = provedor; }

    // Also records a failure's reason in the updater's shared error holder.
    int Atualizar() override;
    void SetCaminhoArquivo(const QString &caminho) override { m_caminho = caminho; }
    CDadosArquivo &GetDadosArquivoAtualizado() override { return m_dados; }

    // For tools and tests: the server database's name, credentials in place
    // of the configured ones, and a version to stop at (see AtualizadorBD).
    void SetNomeBanco(const QString &nome) { m_nomeBanco = nome; }
    void SetCredenciais(const QString &usuario, const QString &senha);
    void SetVersaoAlvo(std::optional<int> indice) { m_alvo = indice; }
    // How long a statement waits for another program's lock (CConexaoPortaris).
    void SetEsperaPorBloqueio(int ms) { m_esperaBloqueio = ms; }

    // Why the last run did not succeed, and what it passed over.
    const QString &falha() const { return m_falha; }
    const QStringList &avisos() const { return m_avisos; }
    // How long the steps of the last upgrade took (see AtualizadorBD).
    const QList<AtualizadorBD::Tempo> &tempos() const { return m_tempos; }

private:
    struct Deteccao
    {
        bool atualizar = false;
        int codigo = rbdFalha;
    };
    Deteccao IdentificarVersao(platform::database::Conexao &conexao);
    int atualizarBanco(platform::database::Conexao &conexao);
    // A database already at the current version gets the columns of ours it
    // lacks (the terminals' addresses), in one transaction; still "already
    // current" when done.
    int completarAtual(platform::database::Conexao &conexao);
    int executar();

    int m_tipo = 1;
    QString m_provedor;
    QString m_caminho;
    int m_versaoOriginal = 0;
    QString m_nomeBanco = QStringLiteral("Portaris");
    std::optional<QPair<QString, QString>> m_credenciais;
    std::optional<int> m_alvo;
    std::optional<int> m_esperaBloqueio;
    CDadosArquivo m_dados;
    QString m_falha;
    QStringList m_avisos;
    QList<AtualizadorBD::Tempo> m_tempos;
};
