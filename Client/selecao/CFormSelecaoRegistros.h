#pragma once

#include "CSRFormaSelecao.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CFormSelecaoRegistros;
class FormularioSelecaoRegistro;

// The dialog the record picker runs; the window library gives the real one
// (frmSelecaoRegistro), tests a scripted one.
class IJanelaSelecaoRegistro
{
public:
    virtual ~IJanelaSelecaoRegistro() = default;
    // Runs the dialog for its owner. A modal dialog returns when it is
    // closed; a modeless one at once, its results arriving on OK.
    virtual void Mostrar(CFormSelecaoRegistros &dono, bool modal) = 0;
};

// The record picker: the caller gives the connection, its selection modes,
// the texts (Portuguese defaults until replaced) and the limits, runs Show,
// and reads what the operator chose.
class CFormSelecaoRegistros
{
public:
    // TipoResultado: left without OK, OK with "select all", OK with a list.
    enum : qint32 { ResultadoNenhum = 1, ResultadoTodos = 2, ResultadoLista = 3 };
    static constexpr int NumCaptions = 15;
    static constexpr int NumMensagens = 6;

    // The dialog is made with the object and goes with it.
    explicit CFormSelecaoRegistros(std::unique_ptr<IJanelaSelecaoRegistro> janela);
    ~CFormSelecaoRegistros();
    CFormSelecaoRegistros(const CFormSelecaoRegistros &) = delete;
    CFormSelecaoRegistros &operator=(const CFormSelecaoRegistros &) = delete;

    // The texts of the dialog's controls (1 to 14) and of its messages (1 to
    // 5), read and written in place; 0 is not used. Any other index is a
    // fault of the caller (std::out_of_range).
    QString &Captions(int indice) { return m_captions.at(static_cast<size_t>(indice)); }
    const QString &Captions(int indice) const { return m_captions.at(static_cast<size_t>(indice)); }
    QString &Mensagens(int indice) { return m_mensagens.at(static_cast<size_t>(indice)); }
    const QString &Mensagens(int indice) const
    {
        return m_mensagens.at(static_cast<size_t>(indice));
    }

    // Show the "select all" box.
    bool PermiteSelecionarTodos = true;
    // Show the period and check it on OK.
    bool PeriodoVisivel = true;
    // Kept for the caller; the search lists every row it finds.
    qint32 MaxRegistrosEncontrados = 500;
    // The most records the selected list may hold.
    qint32 MaxRegistrosSelecionados = 10;

    // The rows of the last search (key, searched column).
    const platform::database::Registros &RegistrosEncontrados() const { return m_encontrados; }
    qint32 TipoResultado() const { return m_tipoResultado; }
    // The name of the mode chosen when OK was pressed.
    const QString &ResultadoPor() const { return m_resultadoPor; }
    // The chosen records' keys, as the database gave them, and the texts
    // shown for them, in list order; empty when the list was.
    const QVariantList &Resultado() const { return m_resultado; }
    const QStringList &ResultadoTexto() const { return m_resultadoTexto; }
    const QDateTime &PeriodoInicio() const { return m_periodoInicio; }
    const QDateTime &PeriodoFim() const { return m_periodoFim; }

    // The connection the searches run on (it must outlive the object) and
    // the older programs' database kind; modes added later take both.
    void Create(platform::database::Conexao &conexao, qint32 sgbd = 1);
    // Runs the dialog (callers pass 1, modal).
    void Show(qint32 modal);
    // Adds a mode under a name of its own; a name already used is refused
    // (false) and the mode is not added.
    [[nodiscard]] bool AdicionarFormaSelecao(const QString &nome, const QString &nomeTabela,
        const QString &campoChave, const QString &campoProcura);
    // The modes' names in the order they were added.
    QStringList NomesFormas() const;
    // Runs the search of the mode named selecao; RegistrosEncontrados then
    // holds its rows. An unknown mode finds nothing.
    CSRFormaSelecao::ResultadoProcura Procurar(const QString &selecao, const QString &procurarPor);
    // Takes the results from the dialog on OK, then raises SelecaoFinalizada.
    void ProcessarForm(const FormularioSelecaoRegistro &formulario);

    // Raised at the end of ProcessarForm.
    std::function<void()> SelecaoFinalizada;

private:
    std::array<QString, NumCaptions> m_captions;
    std::array<QString, NumMensagens> m_mensagens;
    std::vector<std::unique_ptr<CSRFormaSelecao>> m_formas;
    platform::database::Conexao *m_conexao = nullptr;
    qint32 m_sgbd = 1;
    std::unique_ptr<IJanelaSelecaoRegistro> m_janela;

    platform::database::Registros m_encontrados;
    qint32 m_tipoResultado = ResultadoNenhum;
    QString m_resultadoPor;
    QVariantList m_resultado;
    QStringList m_resultadoTexto;
    QDateTime m_periodoInicio;
    QDateTime m_periodoFim;
};
