/*
 * Builds the ready-made settings of the search panel, one function per dialog. Each starts from a
 * default PerfilPainelProcura, fills tipos, largely through the four helpers, and overrides the
 * texts and switches that differ, so a field not set here keeps the header's value. The order of
 * tipos matters: its indexes are the numbers PainelProcura::EscolherTipo takes, and index 0 is the
 * kind PainelProcura::Iniciar sets.
 */
#include "PerfilPainelProcura.h"

namespace {

// The braces fill Tipo in the order its fields are declared; chave and coluna are both QString, so
// swapping them would compile and search the key column.
PerfilPainelProcura::Tipo tipoFuncionario(qint32 texto, qint32 dica = 0)
{
    return { QStringLiteral("optFuncionario"), texto, dica, QStringLiteral("Funcionarios"),
        QStringLiteral("COD_PESSOA"), QStringLiteral("Nome") };
}

// The option's name is a parameter because Visitantes() offers no choice of kind.
PerfilPainelProcura::Tipo tipoVisitante(const QString &opcao, qint32 texto, qint32 dica = 0)
{
    return { opcao, texto, dica, QStringLiteral("Visitantes"), QStringLiteral("COD_PESSOA"),
        QStringLiteral("Nome") };
}

PerfilPainelProcura::Tipo tipoDepartamento(qint32 texto, qint32 dica = 0)
{
    return { QStringLiteral("optDepartamento"), texto, dica, QStringLiteral("Departamentos"),
        QStringLiteral("COD_DEPARTAMENTO"), QStringLiteral("Descricao") };
}

PerfilPainelProcura::Tipo tipoEmpresa(qint32 texto, qint32 dica = 0)
{
    return { QStringLiteral("optEmpresa"), texto, dica, QStringLiteral("Empresas"),
        QStringLiteral("COD_EMPRESA"), QStringLiteral("Descricao") };
}

} // namespace

PerfilPainelProcura PerfilPainelProcura::Funcionarios()
{
    PerfilPainelProcura p;
    p.tipos = { tipoFuncionario(4003), tipoDepartamento(4004), tipoEmpresa(4005) };
    return p;
}

PerfilPainelProcura PerfilPainelProcura::Visitantes()
{
    PerfilPainelProcura p;
    p.tipos = { tipoVisitante(QString(), 0) };
    p.msgCurta = 5412;
    p.msgNenhum = 5410;
    p.msgMuitos = 5411;
    p.msgJaSelecionado = 5415;
    p.msgMaximo = 5416;
    p.txtFrameTipos = 0;
    p.txtTodos = 0;
    p.dicaTodos = 0;
    p.txtFrameProcura = 5402;
    p.dicaLocalizar = 5403;
    p.dicaProcura = 5404;
    p.txtFrameSelecao = 5406;
    p.dicaSelecao = 5405;
    p.todos = Todos::Ausente;
    return p;
}

PerfilPainelProcura PerfilPainelProcura::AcessosPorLocal()
{
    PerfilPainelProcura p;
    // The last two kinds name no table, so for them Procurar answers Nenhum to a typed text
    // without reading the database.
    p.tipos = { tipoFuncionario(4406, 4410), tipoDepartamento(4407, 4411), tipoEmpresa(4408, 4412),
        tipoVisitante(QStringLiteral("optVisitante"), 4409, 4413),
        { QStringLiteral("optTodosFuncionarios"), 4439, 0, {}, {}, {} },
        { QStringLiteral("optTodosVisitantes"), 4440, 0, {}, {}, {} } };
    p.msgCurta = 4426;
    p.msgNenhum = 4425;
    p.msgMuitos = 4424;
    p.msgJaSelecionado = 4433;
    p.msgMaximo = 4434;
    p.txtFrameTipos = 4405;
    p.txtTodos = 0;
    p.dicaTodos = 0;
    p.txtFrameProcura = 4414;
    p.dicaLocalizar = 4415;
    p.dicaProcura = 4416;
    p.txtFrameSelecao = 4417;
    p.dicaSelecao = 4418;
    p.todos = Todos::Ausente;
    p.focoAoAtivar = false;
    return p;
}

PerfilPainelProcura PerfilPainelProcura::EstatisticaVisitas()
{
    PerfilPainelProcura p;
    // A visited person is read from the employees' table, so just the option's name changes,
    // before the list takes its copy.
    PerfilPainelProcura::Tipo visitado = tipoFuncionario(4804);
    visitado.nomeOpcao = QStringLiteral("optVisitado");
    p.tipos = { tipoVisitante(QStringLiteral("optVisitante"), 4803), visitado };
    p.msgCurta = 4816;
    p.msgNenhum = 4814;
    p.msgMuitos = 4815;
    p.msgJaSelecionado = 4820;
    p.msgMaximo = 4821;
    p.txtFrameTipos = 4802;
    p.txtTodos = 4805;
    p.dicaTodos = 0;
    p.txtFrameProcura = 4806;
    p.dicaLocalizar = 4807;
    p.dicaProcura = 4808;
    p.txtFrameSelecao = 4809;
    p.dicaSelecao = 4810;
    // With chkTodos ticked the user can still switch between visitors and visited.
    p.todos = Todos::MantemTipos;
    return p;
}

PerfilPainelProcura PerfilPainelProcura::AcessosLocalFuncionario()
{
    PerfilPainelProcura p;
    p.tipos = { tipoFuncionario(4003) };
    return p;
}
