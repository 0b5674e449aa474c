#pragma once

#include "ConjuntoRegistros.h"
#include "DescricaoCadastro.h"
#include "IJanelaCadastro.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The bar's tools, by the names the windows and the translation know them.
enum class Ferramenta {
    Novo,
    Excluir,
    Salvar,
    Cancelar,
    Editar,
    Primeiro,
    Anterior,
    Proximo,
    Ultimo,
    ModoProcura, // lblProcura: search or filter
    CampoProcura, // cmbProcura
    TextoProcura, // txtProcura
    Procurar, // btnProcurar
    Sair,
};

inline size_t qHash(Ferramenta f, size_t semente = 0)
{
    return ::qHash(static_cast<int>(f), semente);
}

QString NomeFerramenta(Ferramenta f);

// Where the bar stands, and the tools usable there.
struct EstadoBarra
{
    bool editando = false;
    bool somenteConsulta = false;
    bool vazio = true;
    bool noPrimeiro = false;
    bool noUltimo = false;
};
QSet<Ferramenta> FerramentasHabilitadas(const EstadoBarra &estado);

// The record-editing cycle of a register window, without widgets: it owns the
// row set, decides which tools are usable, asks the questions, saves and
// deletes (each in one transaction), searches and filters in memory, and
// tells the window through IJanelaCadastro when to fill, empty, validate and
// copy its controls. Nothing built from typed text ever reaches the SQL.
class CVelBarCadastro : public QObject
{
    Q_OBJECT

public:
    CVelBarCadastro(platform::database::Conexao &conexao, DescricaoCadastro descricao,
        QObject *parent = nullptr);

    // The texts of the three questions (empty: no question) and their title.
    QString strOkMessage;
    QString strCancelMessage;
    QString strDeleteMessage;
    QString strMessageBoxTitle;

    // The window; its events start with Tabela.
    void DefinirFormulario(IJanelaCadastro *janela) { m_janela = janela ? janela : &m_semJanela; }
    // Reads the table and shows its first row (Read) or an empty form (Clear).
    [[nodiscard]] platform::database::ErroBanco Tabela();
    // Rows given by the caller in place of a read.
    void Tabela(QList<QVariantMap> linhas);
    ConjuntoRegistros &Registros() { return m_registros; }
    const DescricaoCadastro &Descricao() const { return m_descricao; }

    // The operator's level: the register's policy may make the bar
    // read-only, refuse new records or deletion; 7 leaves read-only mode on
    // Editar where the policy says so.
    void DefinirNivelOperador(int nivel);
    // The whole session, which the policy's column groups are checked
    // against; its level is set as by DefinirNivelOperador.
    void DefinirSessao(const SessaoOperador &sessao);
    bool SomenteConsulta() const { return m_somenteConsulta; }
    void SomenteConsulta(bool valor);

    void AdicionaProcura(const QString &campo, const QString &nome);
    void RemoveProcura(const QString &nome);
    QStringList Procuras() const;
    int ProcuraSelecionada() const { return m_procuraSelecionada; }
    void SelecionarProcura(int indice);
    QString TextoProcura() const { return m_textoProcura; }
    void DefinirTextoProcura(const QString &texto);
    bool ModoFiltro() const { return m_modoFiltro; }
    bool FerramentasProcuraVisiveis() const { return !m_procuras.isEmpty(); }

    void EditarRegistro();
    void SetaEditandoRegistro(bool estado) { m_editando = estado; }
    void CancelaEdicao();
    void CancelaEdicaoProvisorios() { CancelaEdicao(); }
    void HabilitaBotaoEditar(bool habilita);
    // The window goes: an edit left open is dropped, without events.
    void Liberar();
    bool Editando() const { return m_editando; }
    bool Carregando() const { return m_carregando; }

    // A tool, whatever triggered it (toolbar, popup, shortcut or code).
    void Clicar(Ferramenta ferramenta);
    void ClicarOutra(const QString &ferramenta);
    // An operation on the current row outside the edit cycle (a window's
    // own tool): nothing while editing, read-only or without a current row.
    // It runs in its own transaction; on failure the error box is shown and
    // nothing stays written; on success the row is read again and shown.
    // True when it was stored.
    [[nodiscard]] bool OperarRegistroAtual(
        const std::function<platform::database::ErroBanco(ContextoOperacao &)> &operacao);
    bool Habilitada(Ferramenta f) const { return m_habilitadas.contains(f); }
    const QSet<Ferramenta> &Habilitadas() const { return m_habilitadas; }

    // The field of the row shown: the edit buffer while editing.
    QVariant Campo(const QString &coluna) const;
    void DefinirCampo(const QString &coluna, const QVariant &valor);
    // Positions the set (custom searches); -1 leaves no current row.
    void IrPara(int posicao) { m_registros.irPara(posicao); }
    // A window's own search counter, reset by every navigation tool.
    int nOcorrenciaProcura = 0;

signals:
    void ferramentasMudaram();
    void procuraMudou();
    // Sair: the window closes.
    void fechar();

private:
    void LeRegistro();
    void LimpaRegistro();
    void MostrarAtual();
    void AtualizaBotoes();
    void Novo();
    void Editar();
    void Salvar();
    void Cancelar(bool perguntar);
    void Excluir();
    void Navegar(Ferramenta f);
    void TrocarModoProcura();
    void Procura();
    ConjuntoRegistros::Criterio Criterio(const QString &campo, const QString &texto) const;
    qint32 Perguntar(const QString &texto, qint32 padrao = 0) const;
    bool ExclusaoPermitida() const;
    bool InclusaoPermitida() const;
    // The first column group the session may not write, for the row as
    // stored, that the record changes against the row read; null when none.
    const PoliticaCadastro::GrupoColunas *GrupoRecusado(
        const QVariantMap &armazenada, const QVariantMap &lida, const QVariantMap &registro) const;
    // The register's audit entries, in order, when its area is audited.
    [[nodiscard]] platform::database::ErroBanco Auditar(const QStringList &entradas) const;
    QStringList EntradasGravacao(const QVariantMap &antes, const QVariantMap &gravada) const;
    // A failed save or delete told to the window, and shown unless it did.
    void MostrarFalhaGravacao(const ErroCadastro &falha);
    void MostrarErro(const ErroCadastro &erro) const;
    // A save that another station's change refused: said, and the stored
    // row shown in place of the edit.
    void RecusarPorConflito(const QVariant &chave);

    platform::database::Conexao &m_conexao;
    DescricaoCadastro m_descricao;
    IJanelaCadastro m_semJanela;
    IJanelaCadastro *m_janela = &m_semJanela;
    ConjuntoRegistros m_registros;
    QSet<Ferramenta> m_habilitadas;
    struct EntradaProcura
    {
        QString nome;
        QString campo;
    };
    QList<EntradaProcura> m_procuras;
    int m_procuraSelecionada = -1;
    QString m_textoProcura;
    bool m_modoFiltro = false;
    bool m_procurarProximo = false;
    bool m_editando = false;
    bool m_carregando = false;
    bool m_somenteConsulta = false;
    int m_nivel = -1;
    SessaoOperador m_sessao;
};

// The number the error box shows for a database error, as the older
// providers numbered them: an integrity refusal, or an unspecified failure.
qint32 NumeroErro(const platform::database::ErroBanco &erro);
// "Another station changed this record" (the system's own text).
inline constexpr qint32 TextoAlteradoPorOutraEstacao = 13783;
inline constexpr qint32 ErroIntegridade = static_cast<qint32>(0x80040E2F);
inline constexpr qint32 ErroNaoEspecificado = static_cast<qint32>(0x80004005);
