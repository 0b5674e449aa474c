#pragma once

#include "CAtualizaPortaris.h"
#include "CDebug.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IDialogosAtualizacao;

// The update controller behind the main window: drives the orchestrator
// until it reaches a final result, asks the operator for what an item did not
// find, builds the result text and writes the update log.
class CViewController
{
public:
    CViewController(IDialogosAtualizacao &dialogos, std::shared_ptr<IFabricaItens> fabrica);

    void SetTipoExecutavel(int tipo);
    void SetTipoBancoDados(int tipo);
    void Setprovedor(const QString &provedor);
    const QString &GetMensagem() const { return m_mensagem; }
    int TipoBancoDados() const { return m_tipoBanco; }
    const QString &Provedor() const { return m_provedor; }

    // One update; true when it ended with 42 or 43.
    bool Atualizar();

    CAtualizaPortaris &Orquestrador() { return m_atualizaPortaris; }
    // The moment that names the log file; the clock unless a test sets it.
    std::function<QDateTime()> Relogio = [] {
        return QDateTime::currentDateTime();
    };
    // The log file of the last run, relative to the program folder.
    const QString &ArquivoLog() const { return m_arquivoLog; }

    // What must be writable for an update of the chosen programs (a
    // TipoExecutavel): the library folder, each chosen program's folder,
    // the program folder and the settings store. Each entry names one that
    // is not, with the reason; empty when all are. Checked before anything
    // changes: a run stopped half-way leaves a database ahead of a program.
    static QStringList LocaisSemPermissao(int tipoExecutavel);

private:
    void mAtualizaPortaris_ProgressoAtualizacao(float percentual);
    // Acts on one code; true when the orchestrator must run again.
    bool tratar(int codigo, bool &resultado, CDebug &log);
    bool pedirArquivo(int codigo);
    void acrescentar(const QString &texto) { m_mensagem += texto; }
    QString caminhoRegistrado(const QString &nome) const;
    void acrescentarFalha(CDebug &log);

    IDialogosAtualizacao &m_dialogos;
    CAtualizaPortaris m_atualizaPortaris;
    QString m_mensagem;
    int m_tipoBanco = tbSQLServer;
    QString m_provedor;
    QString m_arquivoLog;
    // The last path the operator gave, by the code that asked for it.
    int m_ultimoPedido = -1;
    QString m_ultimoCaminho;
};
