#pragma once

#include "biometria/CZarvoBioDadosUsuario.h"
#include "manutencao/CZarvoBioManutencao.h"
#include "manutencao/ContextoManutencaoBio.h"

#include <Conexao.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CGerenteConexao;
class CZarvo;
class CZarvoGerenciador;
class CZarvos;

// What the biometric maintenance window (frmTemplatesBio) does, without its
// widgets: for one biometric terminal at a time it lists the users stored
// for it in the database (the local base) beside the users its board
// reports, and sends, fetches and deletes them in bulk through the worker.
// The window shows this object's state and hands it the operator's clicks;
// tests drive it the same way. Messages go through the program's message
// box. Window thread only.
class ManutencaoTemplatesBio : public QObject, public IJanelaManutencaoBio
{
    Q_OBJECT

public:
    enum Lista { ListaLocal = 0, ListaBio = 1 };
    // cboBioLocal: the users of the chosen terminal, or of every terminal of
    // its technology.
    enum EscolhaLocal { ZarvoAtual = 0, TodosUsuarios = 1 };

    struct Item
    {
        QString texto;
        bool marcado = false;
    };
    // An entry of the terminal combo, in name order.
    struct OpcaoZarvo
    {
        QString nome;
        qint32 numero = 0;
    };
    // What the window does for the worker's failed-users list.
    struct ListaErro
    {
        std::function<void()> limpar; // before each send
        std::function<void(const QStringList &)> exibir; // modally
    };

    explicit ManutencaoTemplatesBio(ContextoManutencaoBio contexto, QObject *parent = nullptr);
    ~ManutencaoTemplatesBio() override;

    // ZarvosLiberados: the polling engine's terminals, before Iniciar.
    void setZarvosLiberados(std::vector<CZarvo *> zarvos) { m_liberados = std::move(zarvos); }
    void setListaErro(ListaErro lista) { m_listaErro = std::move(lista); }

    // The start-up of the window's first tick: the terminals offered, the
    // local choices, then the links opened one after another. False when no
    // terminal qualifies (message 3557 shown): the window closes.
    bool Iniciar();
    // The window is closing: the worker and the links go (at most once).
    void FinalizarConexoes();

    // --- what the window shows -----------------------------------------
    const std::vector<Item> &Itens(Lista lista) const
    {
        return lista == ListaLocal ? m_local : m_bio;
    }
    const std::vector<OpcaoZarvo> &OpcoesZarvo() const { return m_opcoes; }
    QStringList OpcoesLocal() const;
    // The combo's shown index; -1 before any choice.
    int IndiceZarvo() const { return m_indiceZarvo; }
    int IndiceLocal() const { return m_indiceLocal; }
    QString RotuloUsuariosLocal() const { return m_rotuloLocal; }
    QString RotuloUsuariosZarvo() const { return m_rotuloZarvo; }
    bool BotoesHabilitados() const { return m_botoes; }
    bool OkHabilitado() const { return m_ok; }
    bool BioLocalHabilitado() const { return m_bioLocal; }
    bool ZarvoHabilitado() const { return m_comboZarvo; }
    bool ProgressoVisivel() const { return m_progressoVisivel; }
    qint32 ValorProgresso() const { return m_valor; }
    qint32 MaximoProgresso() const { return m_maximo; }
    QString LinhaStatus() const;
    QString Log() const { return m_log; }
    qint32 NumeroZarvoSelecionado() const { return m_numeroSelecionado; }
    qint32 NumUsuariosZarvo() const { return m_numUsuariosZarvo; }
    qint32 NumUsuariosLocal() const { return m_numUsuariosLocal; }
    CZarvoBioManutencao *Worker() const { return m_worker.get(); }
    CGerenteConexao *Conexao() const { return m_conexao.get(); }
    // The stored users of the last local fill, by card without leading zeros.
    const std::map<QString, CZarvoBioDadosUsuario> &DadosUsuarios() const { return m_dados; }

    // --- the operator ----------------------------------------------------
    void cboZarvoSelecionado_Click(int indice);
    void cboBioLocal_Click(int indice);
    void cmdAtualiza_Click();
    void cmdRecebeUsuarios_Click();
    void cmdRestauraUsuarios_Click();
    void cmdExcluiUsuariosLumo_Click();
    void cmdExcluiUsuariosLocal_Click();
    void cmdCancelar_Click();
    // A check box changed by the operator; false (message 3523) while an
    // operation runs: the window puts the box back.
    bool MarcarItem(Lista lista, int indice, bool marcado);
    void SelecionarTodos(Lista lista);
    void RemoverSelecao(Lista lista);
    void InverterSelecao(Lista lista);
    // Ticks exactly the items the other list has no item of the same text for.
    void SelecionarDiferentes(Lista lista);
    // Closing is refused (message 3523) while an operation runs.
    bool PodeFechar();

    // --- what the worker uses --------------------------------------------
    // The name of the employee, else the visitor, whose card has this bar
    // code (compared without leading zeros); empty when none.
    QString ConsultaNomeUsuario(const QString &cartao) override;
    void setNomeUsuario(const QString &nome) override { m_nomeUsuario = nome; }
    QString nomeUsuario() const { return m_nomeUsuario; }
    void setBotoesHabilitados(bool habilitados) override;
    void ExibirUsuariosFalharam(const QStringList &linhas) override;

    // The first word of a list text.
    static QString FormataNumeroGrid(const QString &texto);
    // Index of the first item whose text equals texto, case aside; -1 when none.
    static int ListBoxFindStringExact(const std::vector<Item> &itens, const QString &texto);
    // A card in the form the terminal takes: 16 digits for types 5 to 8, 8
    // for type 3, else 10.
    static QString CartaoParaEnvio(const QString &cartao, qint32 tipo);

signals:
    void listaMudou(ManutencaoTemplatesBio::Lista lista);
    // Labels, combos, buttons, progress and log.
    void estadoMudou();
    // The hourglass over the window (local fill, select different).
    void ocupado(bool ocupado);

private:
    struct Consulta
    {
        QString sql;
        QVariantList valores;
    };

    // Worker events (the count and list ones, and those of the bulk
    // operations).
    void ligarWorker();
    void aoNumeroUsuarios();
    void aoListaUsuarios();
    void aoUsuarioRecebido(const QString &master, const QString &cartao, const QString &senha,
        const QString &template1, const QString &template2, const QString &dataHora,
        const QString &tabela);
    void aoUsuariosRecebidos();
    void aoUsuarioEnviado(const QString &texto);
    void aoFimEnvio(qint32 mensagem, qint32 icone);
    void aoUsuarioExcluido(const QString &texto);
    void aoFimOperacao(qint32 mensagem);
    void aoStatusConexao(qint32 numero, qint32 status);

    bool ocupadoComAviso(bool avisar);
    void AdicionarLog(const QString &texto);
    void logEMensagem(qint32 id, qint32 icone);
    void setTextoStatus(const QString &texto);
    void setValorProgresso(qint32 valor);
    void setMaximoProgresso(qint32 maximo);
    void ExibirProgresso(bool visivel);
    void setNumUsuariosZarvo(qint32 n);
    void setNumUsuariosLocal(qint32 n);
    void habilitar(bool botoes, bool ok, bool bioLocal, bool comboZarvo);
    std::optional<Consulta> RecordsetAtual() const;
    void PreencherLocal();
    void adicionarLocal(const platform::database::Registros &r, QString &anterior);
    bool escolherZarvo(int indice);
    void voltarCombo();
    void inserirOrdenado(std::vector<Item> &itens, const QString &texto);
    QString textoItem(const QString &numero);
    std::vector<int> marcados(Lista lista) const;
    // The marked items of a bulk operation, or none when the window is busy,
    // nothing is marked or the operator declines the question.
    std::vector<int> marcadosConfirmados(Lista lista, qint32 pergunta);
    // Every item's check box from its current state (select all, remove
    // selection, invert), unless an operation runs.
    void marcarTodos(Lista lista, bool (*marca)(bool));
    bool ExcluirUsuarioLocal(int indice);
    // A start the worker refused (a check that failed) goes to the log and
    // the debug file.
    bool iniciarWorker(const std::function<void()> &inicio);
    std::shared_ptr<CZarvoGerenciador> gerenciador(qint32 numero) const;
    void mudou() { emit estadoMudou(); }

    ContextoManutencaoBio m_contexto;
    std::vector<CZarvo *> m_liberados;
    ListaErro m_listaErro;
    std::unique_ptr<CZarvoBioManutencao> m_worker;
    std::unique_ptr<CGerenteConexao> m_conexao;
    std::shared_ptr<CZarvos> m_zarvos;
    std::shared_ptr<CZarvoGerenciador> m_gerenciador;
    std::vector<bool> m_candidatos;
    std::vector<OpcaoZarvo> m_opcoes;
    std::vector<Item> m_local, m_bio;
    std::map<QString, CZarvoBioDadosUsuario> m_dados;
    std::optional<Consulta> m_usuariosZarvo, m_usuariosFamilia;
    QString m_tabelaUsuarios, m_tabelaEspecificos;
    qint32 m_numeroSelecionado = 0;
    qint32 m_numUsuariosZarvo = 0;
    qint32 m_numUsuariosLocal = 0;
    QString m_nomeUsuario;
    QString m_textoStatus;
    qint32 m_valor = 0;
    qint32 m_maximo = 100;
    bool m_progressoVisivel = false;
    bool m_cancelar = false;
    int m_indiceAnterior = 0;
    bool m_reentrada = false;
    int m_indiceZarvo = -1;
    int m_indiceLocal = -1;
    QString m_rotuloLocal, m_rotuloZarvo;
    bool m_botoes = false, m_ok = true, m_bioLocal = true, m_comboZarvo = true;
    QString m_log;
    bool m_finalizado = false;
    // Cleared when the object goes, for the loops that let events in.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};
