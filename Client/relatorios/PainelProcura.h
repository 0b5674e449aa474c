#pragma once

#include "PerfilPainelProcura.h"

#include "Conexao.h"

#include <QList>
#include <QString>

// The person search-and-pick panel without widgets: the kind picked, the
// found and the selected records, "select all", and the verdict of each
// step, configured by the dialog's profile. The widget mirrors it and shows
// the message a step answers; tests drive it directly.
class PainelProcura
{
public:
    // A grid row: the text shown and the record's key.
    struct Linha
    {
        QString texto;
        qint32 chave = 0;

        bool operator==(const Linha &) const = default;
    };

    // The message a step asks the window to show.
    enum class Aviso {
        Nenhum,
        TextoCurto, // focus back in the search text
        NadaEncontrado,
        Muitos,
        JaSelecionado,
        Maximo,
        Falhou, // the statement failed: erro() says why
    };

    static constexpr int MaximoEncontrados = 500;
    static constexpr int MaximoSelecionados = 10;

    PainelProcura(PerfilPainelProcura perfil, platform::database::Conexao *conexao);

    const PerfilPainelProcura &Perfil() const { return m_perfil; }

    // As the dialog loads: the first kind, both grids empty, chkTodos off.
    void Iniciar();

    int TipoSelecao() const { return m_tipo; }
    // A click on a kind's option: another kind empties both grids; the
    // current kind changes nothing.
    void EscolherTipo(int tipo);

    // Searches the current kind for the text typed. The text is bound as
    // typed, blanks trimmed: an apostrophe, "%" or "_" matches itself. The
    // statement reads one row past the 500 shown, so that a larger result
    // is told without being read. Found rows replace the found grid; with
    // none, it keeps the rows it showed.
    [[nodiscard]] Aviso Procurar(const QString &texto);
    const platform::database::ErroBanco &Erro() const { return m_erro; }

    // A double click on found row linha (-1: none).
    [[nodiscard]] Aviso Selecionar(int linha);
    // A double click on selected row linha (-1: none).
    void Remover(int linha);

    const QList<Linha> &Encontrados() const { return m_encontrados; }
    const QList<Linha> &Selecionados() const { return m_selecionados; }

    void DefinirTodos(bool todos) { m_todos = todos; }
    bool Todos() const { return m_todos; }
    // The search controls and both grids; the kind options.
    bool ProcuraHabilitada() const { return !m_todos; }
    bool TiposHabilitados() const
    {
        return !m_todos || m_perfil.todos == PerfilPainelProcura::Todos::MantemTipos;
    }
    // One kind's option, which a dialog may disable on its own account.
    void HabilitarTipo(int tipo, bool habilitado)
    {
        if (habilitado)
            m_tiposDesabilitados.removeAll(tipo);
        else if (!m_tiposDesabilitados.contains(tipo))
            m_tiposDesabilitados.append(tipo);
    }
    bool TipoHabilitado(int tipo) const
    {
        return TiposHabilitados() && !m_tiposDesabilitados.contains(tipo);
    }

    // The keys of the selected grid in grid order.
    QList<qint32> Chaves() const;
    // "(12,40,7)": the keys as a query's IN list takes them.
    QString ListaChaves() const;

    // The message text of a verdict in the chosen language, with its
    // number filled in; empty for Nenhum and Falhou.
    QString Mensagem(Aviso aviso) const;
    // The message box's icon for a verdict.
    static qint32 Icone(Aviso aviso);

private:
    PerfilPainelProcura m_perfil;
    platform::database::Conexao *m_conexao;
    int m_tipo = 0;
    bool m_todos = false;
    QList<Linha> m_encontrados;
    QList<Linha> m_selecionados;
    QList<int> m_tiposDesabilitados;
    platform::database::ErroBanco m_erro;
};
