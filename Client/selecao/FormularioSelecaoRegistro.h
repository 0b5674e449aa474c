#pragma once

#include "CSRFormaSelecao.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

class CFormSelecaoRegistros;

// What the record picker's window holds and decides, without widgets: the
// mode chosen, the search text, the found and the selected records, "select
// all", the period, and the rules of each control. The window mirrors it and
// shows the message a step answers; tests drive it directly.
class FormularioSelecaoRegistro
{
public:
    // A record in one of the two lists: its key and the text shown.
    struct Item
    {
        QVariant chave;
        QString texto;
    };

    // The message a step asks the window to show: the index of the owner's
    // Mensagens, or none.
    enum Aviso : int {
        SemAviso = 0,
        NadaEncontrado = 1,
        SelecaoCheia = 3,
        NadaSelecionado = 4,
        PeriodoInvalido = 5,
    };

    explicit FormularioSelecaoRegistro(CFormSelecaoRegistros &dono);

    // The dialog as Show opens it: the owner's modes with the first chosen,
    // empty text and lists, "select all" off, both ends of the period at
    // agora's minute.
    void Iniciar(const QDateTime &agora);

    const QStringList &Modos() const { return m_modos; }
    // -1 when there is no mode.
    int ModoAtual() const { return m_modo; }
    QString NomeModo() const { return m_modos.value(m_modo); }
    // Another mode: both lists are emptied.
    void EscolherModo(int indice);

    void DefinirTextoProcura(const QString &texto) { m_texto = texto; }
    const QString &TextoProcura() const { return m_texto; }
    // The search text, the search button and both lists take input only
    // while "select all" is off; the button also needs a text that is not
    // blank (Enter in the text follows the button).
    bool ProcuraHabilitada() const { return !m_todos; }
    bool ProcurarHabilitado() const { return !m_todos && !m_texto.trimmed().isEmpty(); }

    // Searches the chosen mode for the trimmed text; none when no mode is
    // chosen. Found rows replace the found list; otherwise it stays, and the
    // window shows NadaEncontrado (or the error of a failed statement).
    std::optional<CSRFormaSelecao::ResultadoProcura> Procurar();

    const QList<Item> &Encontrados() const { return m_encontrados; }
    const QList<Item> &Selecionados() const { return m_selecionados; }

    // A double click on found row linha (-1: none): the record joins the
    // selected list, unless the list holds it already (nothing) or is full
    // (SelecaoCheia).
    Aviso Selecionar(int linha);
    // A double click on selected row linha (-1: none): it leaves the list.
    void Remover(int linha);
    // The key of selected record indice, counted from 1, as text.
    QString ValorChaveSelecionado(int indice) const;

    void DefinirSelecionarTodos(bool todos) { m_todos = todos; }
    bool SelecionarTodos() const { return m_todos; }

    void DefinirPeriodo(const QDateTime &inicio, const QDateTime &fim);
    const QDateTime &PeriodoInicio() const { return m_inicio; }
    const QDateTime &PeriodoFim() const { return m_fim; }

    // OK: with records selected or "select all" on, and a period that does
    // not start after it ends (when it is shown), the owner takes the
    // results (SemAviso: the window closes); otherwise the message to show
    // while the dialog stays open.
    Aviso Confirmar();

private:
    CFormSelecaoRegistros &m_dono;
    QStringList m_modos;
    int m_modo = -1;
    QString m_texto;
    QList<Item> m_encontrados;
    QList<Item> m_selecionados;
    bool m_todos = false;
    QDateTime m_inicio;
    QDateTime m_fim;
};
