#pragma once

#include <QList>
#include <QString>

// How one selection dialog configures the person search-and-pick panel: the
// kinds of record it picks (each with its option's name, caption, and the
// table and columns its search reads), the texts of its messages, what
// "select all" does, and where the focus goes when the dialog is activated.
// Table and column names are program constants; only the typed text is ever
// bound.
struct PerfilPainelProcura
{
    struct Tipo
    {
        QString nomeOpcao; // "optFuncionario"
        qint32 texto = 0; // the option's caption
        qint32 dica = 0; // its tooltip, 0 for none
        // The search: key and shown column of the table; an empty table
        // stands for a kind that searches nothing (every employee, every
        // visitor).
        QString tabela;
        QString chave;
        QString coluna;

        bool procura() const { return !tabela.isEmpty(); }
    };

    // What ticking chkTodos disables besides the search controls and both
    // grids.
    enum class Todos {
        Ausente, // the dialog has no chkTodos
        DesabilitaTipos, // the kind options too
        MantemTipos, // the kind options stay enabled
    };

    QList<Tipo> tipos;
    // Texts: too short, nothing found, too many, already selected, maximum.
    qint32 msgCurta = 4018;
    qint32 msgNenhum = 4016;
    qint32 msgMuitos = 4017;
    qint32 msgJaSelecionado = 4022;
    qint32 msgMaximo = 4023;
    // Captions of the frames and the grids' tooltips.
    qint32 txtFrameTipos = 4002;
    qint32 txtTodos = 4006;
    qint32 dicaTodos = 4007;
    qint32 txtFrameProcura = 4008;
    qint32 dicaLocalizar = 4009;
    qint32 dicaProcura = 4010;
    qint32 txtFrameSelecao = 4011;
    qint32 dicaSelecao = 4012;
    Todos todos = Todos::DesabilitaTipos;
    bool focoAoAtivar = true;

    // Employees, departments, companies: the employee tracking dialogs, the
    // visits by visited person.
    static PerfilPainelProcura Funcionarios();
    // Visitors only, with the visitor tracking dialog's own texts.
    static PerfilPainelProcura Visitantes();
    // The access count dialog: the three kinds above, visitors, and every
    // employee or every visitor in place of chkTodos.
    static PerfilPainelProcura AcessosPorLocal();
    // Visit statistics: visitors or visited employees.
    static PerfilPainelProcura EstatisticaVisitas();
    // Locations per employee: employees only.
    static PerfilPainelProcura AcessosLocalFuncionario();
};
