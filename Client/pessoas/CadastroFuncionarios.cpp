/*
 * Backs the employee register: it moves one employee between the bar's current row and Campos,
 * lets the operator's level decide which tabs may be written, and saves the person, card, photos
 * and child rows with him. Read turns columns into control values and Update does the reverse, so
 * a column handled in one needs its counterpart in the other. Update also records a failed
 * encipherment, which GravarAntes turns into a refusal, so it has to run first. GravarDependentes
 * then runs the steps wired up in the constructor, and AfterUpdate or OnUpdateError closes the
 * save. Descricao gives the bar the columns, level rules and audit texts of the same register.
 */
#include "CadastroFuncionarios.h"

#include "ApoioCadastro.h"
#include "CCadastroGerenciadorRep.h"
#include "CCifrel.h"
#include "DadosGerenciadorRep.h"
#include "GravacaoFuncionario.h"
#include "IContextoRep.h"
#include "LeitorAdiante.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;

namespace {

// Numbers of texts, either loaded through modInternacional or handed to the policy as the reason
// for a refusal.
constexpr qint32 kTituloFuncionarios = 1201;
constexpr qint32 kNaoPodeCadastrar = 1290;
constexpr qint32 kNaoEncontrado = 1289;
constexpr qint32 kNaoFiltraCartao = 1288;
constexpr qint32 kProcuraCartao = 1304;
constexpr qint32 kDadosRecusados = 1291;
constexpr qint32 kNivelRecusado = 1285;
constexpr qint32 kTituloPrograma = 1;

const QString CodPessoaFuncionario = QStringLiteral("COD_PESSOA");
const QString ColLogin = QStringLiteral("Login");
const QString ColSenha = QStringLiteral("Senha");
const QString ColNivel = QStringLiteral("NivelDeAcesso");
const QString ColCripted = QStringLiteral("CriptedData");

QVariant ValorFunc(const QVariantMap &linha, const QString &coluna)
{
    return ConjuntoRegistros::valor(linha, coluna);
}

// Covers both a variant that holds nothing and a typed one that holds Null; the code below treats
// the two differently only where it asks isValid.
bool Nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Null and "" alike: a value a row being added has not yet been given.
bool Vazio(const QVariant &v)
{
    return Nulo(v) || v.toString().isEmpty();
}

// The Null made here still carries the text type, so isValid is true for it. Update relies on that
// to tell "no value" from the invalid variant Cifrado returns when it fails.
QVariant TextoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(texto);
}

// An empty text that is not Null: the columns stored "as typed" take it.
QString Digitado(const QString &texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

// An operator column in plain text: the row says whether it stored it
// enciphered.
QString Claro(const QVariantMap &linha, const QString &coluna, const CCifrel &cifrel)
{
    const QVariant v = ValorFunc(linha, coluna);
    if (Nulo(v))
        return {};
    // The flag of the row decides, not the current policy, so rows written before and after the
    // cipher was switched can both be read.
    return ValorFunc(linha, QStringLiteral("CriptedData")).toBool()
        ? cifrel.DecriptText(v.toString())
        : v.toString();
}

QString TextoFuncionario(const QVariantMap &linha)
{
    return QStringLiteral("INC/ALT FUNCIONARIO:")
        + ValorFunc(linha, CodPessoaFuncionario).toString();
}

// Serves twice in Descricao: as part of the column list and as the group protected by AbaDados. A
// column added here is therefore both handled and guarded.
const QStringList ColunasDados { QStringLiteral("Nome"), QStringLiteral("COD_DEPARTAMENTO"),
    QStringLiteral("COD_ZT"), QStringLiteral("COD_PERFIL"), QStringLiteral("IgnorarRota"),
    QStringLiteral("IgnorarAntiPassback"), QStringLiteral("IgnorarEntradas"),
    QStringLiteral("SenhaAcesso"), QStringLiteral("Matricula"), QStringLiteral("Observacao"),
    QStringLiteral("Bloqueado"), QStringLiteral("InicioBloqueio"), QStringLiteral("FimBloqueio"),
    QStringLiteral("Documento"), QStringLiteral("IDExportacao") };
const QStringList ColunasPermissoes { ColLogin, ColSenha, ColNivel };

// Whether the operator may change a tab's columns of an employee as stored
// (empty: a new one, shown with every tab on). Level 7 changes only
// provisional cards, level 4 nothing; the others follow the tab frames.
bool AbaGravavel(const SessaoOperador &sessao, const QVariantMap &armazenada, int aba)
{
    const qint32 nivel = sessao.NivelDeAcesso;
    // Descricao asks only about AbaDados and AbaPermissoes, so for these two levels both protected
    // groups are refused, for a new employee as well as for a stored one.
    if (nivel == 7 || nivel == SessaoOperador::NivelMaisBaixo)
        return aba == CadastroFuncionarios::AbaCartoesProvisorios && nivel == 7;
    if (armazenada.isEmpty())
        return true;
    // Starting from every tab on leaves a level without a rule of its own, such as 6, free to
    // write. The employee's stored level is used, not the one being typed: operator level 3 is
    // refused on an employee stored with level 3, and accepted on one stored with level 2.
    CadastroFuncionarios::EstadoAbas todas;
    todas.fill(true);
    return CadastroFuncionarios::AbasPorNivel(nivel, ValorFunc(armazenada, ColNivel), todas)
        .at(static_cast<size_t>(aba));
}

} // namespace

// An empty member means "unchanged". The order of this list is the order in which the audit
// entries come out.
QStringList CadastroFuncionarios::Alteracoes::marcas() const
{
    QStringList m;
    for (const QString &t : { login, nivel, nome, perfil, senha }) {
        if (!t.isEmpty())
            m << t;
    }
    return m;
}

// The save helper receives lambdas for the manager's objects instead of fixed pointers because
// Read and OnAddNewClick replace m_rep; a pointer taken here would dangle after the first row
// shown. The lambdas capture this, so they must not outlive the register.
CadastroFuncionarios::CadastroFuncionarios(IContextoRep &contexto, CVelBarCadastro &bar)
    : Filhos(contexto)
    , m_contexto(contexto)
    , m_bar(bar)
    , m_gravacao(std::make_unique<GravacaoFuncionario>(contexto, bar,
          GravacaoFuncionario::Registro { Campos, CartaoAnterior, CartaoLido, Titulo, Abas,
              CamposBloqueados, EditandoProvisorios, [this] { return SenhaEfetiva(); },
              [this] { return Agora(); }, [this](int aba) { SelecionarAba(aba); },
              [this] { return GerenciadorAtivo() ? m_dadosRep.get() : nullptr; },
              [this]() -> CCadastroGerenciadorRep & { return *m_rep; }, &GetCartao }))
    , m_comGerenciador(contexto.GerenciadorRepHabilitado())
    , m_dadosRep(std::make_unique<DadosGerenciadorRep>())
    , m_rep(std::make_unique<CCadastroGerenciadorRep>(contexto))
{
    // The starting point for the levels whose tabs AbasPorNivel merely carries over from the
    // previous state.
    Abas.fill(true);
    // The checks compare the cards lent on the tab with everybody else's.
    m_gravacao->Provisorios = &Filhos.Cartoes.Colecao();
    // The checks and the steps are held as callables that may be empty: BeforeUpdate and
    // GravarDependentes test each one before calling it.
    Verificacoes = [this](bool &cancelar) {
        m_gravacao->Verificar(cancelar);
    };
    Etapas.cartao = [this](ContextoGravacao &c) {
        return m_gravacao->AtribuirCartao(c);
    };
    Etapas.filas = [this](ContextoGravacao &c) {
        return m_gravacao->Filas(c);
    };
    Etapas.fotos = [this](ContextoGravacao &gravacao) {
        // The employee's row is held by now: no other save of him runs
        // between this look and the write.
        const auto iguais = Filhos.Fotos.ComoLidas(gravacao.conexao, gravacao.chave.toInt());
        if (!iguais.ok())
            return iguais.erro();
        // A difference sets conflito besides returning an error, which separates a change made
        // elsewhere from a database failure. Either way GravarDependentes stops here, and the
        // child and queue steps do not run.
        if (!*iguais) {
            gravacao.conflito = true;
            return ErroBanco::outro(
                QStringLiteral("the employee's photos changed at another station"));
        }
        return Filhos.SalvarFotos(gravacao.conexao, gravacao.chave.toInt());
    };
    Etapas.filhos = [this](ContextoGravacao &gravacao) {
        return Filhos.Salvar(gravacao.conexao, gravacao.chave.toInt());
    };
}

CadastroFuncionarios::~CadastroFuncionarios() = default;

// Both the state taken at construction and the present one must be on, so a link that is switched
// on only later is not picked up by this instance.
bool CadastroFuncionarios::GerenciadorAtivo() const
{
    // A link that went off while the register is open stops the time-clock
    // work; the frame stays as it was laid out.
    return m_comGerenciador && m_contexto.GerenciadorRepHabilitado();
}

DescricaoCadastro CadastroFuncionarios::Descricao(IContextoRep &contexto)
{
    DescricaoCadastro d { QStringLiteral("Funcionarios"), CodPessoaFuncionario,
        QStringLiteral("Nome"),
        ColunasDados
            + QStringList { ColLogin, ColSenha, ColNivel, QStringLiteral("PrecisaAlterarSenha"),
                QStringLiteral("DtUltimaAlteracaoSenha"), QStringLiteral("CountSenhaInvalida"),
                ColCripted } };
    // These are the three columns that Abrir offers as search fields.
    d.colunasLeves
        = { QStringLiteral("Nome"), QStringLiteral("IDExportacao"), QStringLiteral("Documento") };
    // The same levels as in SomenteConsultaPorNivel; a change to one list belongs in the other
    // too.
    d.politica.niveisSomenteConsulta = { 2, 4, 7 };
    // Level 5 is missing from the consult-only list above: it may change an existing employee but
    // not add one.
    d.politica.niveisSemInclusao = { 2, 5, 7 };
    d.politica.mensagemSemInclusao = kNaoPodeCadastrar;
    // Lets level 7 start an edit although it is listed as consult-only; Editando then holds it to
    // the provisional cards tab.
    d.politica.edicaoNivel7 = true;
    // Each group joins columns, a test on the operator and the stored row, and the text of the
    // refusal. Apart from levels 4 and 7, the tests follow AbasPorNivel, which also sets the tabs
    // in Read, so what the screen shows and what a save accepts come from one table.
    d.politica.gruposProtegidos = {
        { ColunasDados,
            [](const SessaoOperador &s, const QVariantMap &a) {
                return AbaGravavel(s, a, AbaDados);
            },
            kDadosRecusados },
        { ColunasPermissoes,
            [](const SessaoOperador &s, const QVariantMap &a) {
                return AbaGravavel(s, a, AbaPermissoes);
            },
            kNivelRecusado },
    };
    d.auditoria = AuditoriaPelaPolitica(contexto, &CSecurityPolicy::IsAuditing_Funcionarios,
        QStringLiteral("FUNCIONARIOS"), {}, [](const QVariantMap &l) -> QString {
            return QStringLiteral("DEL FUNCIONARIO:")
                + ValorFunc(l, CodPessoaFuncionario).toString();
        });
    // Gives one audit entry per kind of change, or a single plain one when nothing is marked, as
    // for a new employee. If employee 12 gets another name and password, the entries are "INC/ALT
    // FUNCIONARIO:12 - (Nome)" and "INC/ALT FUNCIONARIO:12 - (Senha)". The context is captured by
    // reference and must outlive the description.
    d.auditoria.entradasGravacao
        = [&contexto](const QVariantMap &antes, const QVariantMap &gravada) {
              const auto claro = [&contexto](const QVariantMap &linha, const QString &coluna) {
                  return Claro(linha, coluna, contexto.Cifrel());
              };
              const QStringList marcas = RegistrarAlteracoes(antes, gravada, claro).marcas();
              const QString base = TextoFuncionario(gravada);
              if (marcas.isEmpty())
                  return QStringList { base };
              QStringList entradas;
              for (const auto &m : marcas)
                  entradas << base + QStringLiteral(" - (") + m + QStringLiteral(")");
              return entradas;
          };
    return d;
}

// Combines the operator's level with the level of the employee shown. Operator level 2 sees no tab
// of an employee of level 3, but tabs 0 and 2 of an employee of level 1.
CadastroFuncionarios::EstadoAbas CadastroFuncionarios::AbasPorNivel(
    qint32 nivelOperador, const QVariant &nivelFuncionario, const EstadoAbas &anteriores)
{
    // Null must not go through toInt, which would give 0 and close the tabs of an employee without
    // a level as if he held level 0. No case below matches -1.
    const qint32 nf = Nulo(nivelFuncionario) ? -1 : nivelFuncionario.toInt();
    EstadoAbas todas;
    todas.fill(true);
    EstadoAbas nenhuma;
    nenhuma.fill(false);
    switch (nivelOperador) {
    case 0:
        return todas;
    case 1:
        return nenhuma;
    case 2:
    case 5:
        if (nf == 0 || nf == 3 || nf == 6)
            return nenhuma;
        return { true, false, true, false, false, false };
    case 3:
        return nf == 0 || nf == 3 ? nenhuma : todas;
    // Only the provisional cards tab is forced on; the others keep the state they had, so the
    // result depends on what the caller passes in.
    case 7: {
        EstadoAbas e = anteriores;
        e[AbaCartoesProvisorios] = true;
        return e;
    }
    // Levels 4 and 6 end up here, as does any unknown one.
    default:
        return anteriores;
    }
}

bool CadastroFuncionarios::SomenteConsultaPorNivel(qint32 nivelOperador)
{
    return nivelOperador == 2 || nivelOperador == 4 || nivelOperador == 7;
}

// The order of display, not of rank or number. Each level listed has its text in TextoNivel.
QList<qint32> CadastroFuncionarios::NiveisNaLista()
{
    return { 0, 3, 1, 2, 4, 5, 7, 6 };
}

// The text numbers do not follow the levels (level 3 has 1299, level 1 has 1300), so they cannot
// be computed. An unknown level gives 0.
qint32 CadastroFuncionarios::TextoNivel(qint32 nivel)
{
    static const QHash<qint32, qint32> textos { { 0, 1298 }, { 1, 1300 }, { 2, 1301 }, { 3, 1299 },
        { 4, 1302 }, { 5, 1319 }, { 6, 1320 }, { 7, 1322 } };
    return textos.value(nivel, 0);
}

namespace {

// A column name cannot be bound as a parameter, so it is set into the statement; pass only names
// fixed in the code, as the two callers do. The person's code is bound. No card is not an error:
// the result is empty and the return value is ok.
ErroBanco PrimeiroCartao(platform::database::Conexao &conexao, const QString &coluna,
    qint32 codPessoa, QString &resultado)
{
    resultado.clear();
    auto r = conexao.consultar(
        QStringLiteral("SELECT %1 FROM Cartoes WHERE COD_PESSOA = ?").arg(coluna), { codPessoa });
    if (!r.ok())
        return r.erro();
    r.primeiro();
    if (!r.eof())
        resultado = r.valor(0).toString();
    return {};
}

} // namespace

// Also handed to the save helper as a plain function pointer, so a change of signature reaches the
// constructor.
ErroBanco CadastroFuncionarios::GetCartao(
    platform::database::Conexao &conexao, qint32 codPessoa, QString &cartao)
{
    return PrimeiroCartao(conexao, QStringLiteral("NUM_CARTAO"), codPessoa, cartao);
}

ErroBanco CadastroFuncionarios::GetCodigoDeBarras(
    platform::database::Conexao &conexao, qint32 codPessoa, QString &codigo)
{
    return PrimeiroCartao(conexao, QStringLiteral("CodigoDeBarras"), codPessoa, codigo);
}

// Tabela comes last, once the session and the search fields are in place, and its error is the
// result of opening.
ErroBanco CadastroFuncionarios::Abrir()
{
    m_bar.DefinirSessao(m_contexto.Sessao());
    m_bar.strMessageBoxTitle = modInternacional::CarregarTexto(kTituloFuncionarios);
    m_bar.AdicionaProcura(QStringLiteral("Nome"), modInternacional::CarregarTexto(1303));
    // The card number is kept in Cartoes, not in the employee's row, so no column is named here.
    // CustomSearchProc and CustomFilterProc recognise this entry by its caption, which must be the
    // same text.
    m_bar.AdicionaProcura(QString(), modInternacional::CarregarTexto(kProcuraCartao));
    m_bar.AdicionaProcura(QStringLiteral("IDExportacao"), modInternacional::CarregarTexto(1305));
    // The caption is shared with a label that ends in a colon; the list of search fields shows it
    // without one.
    m_bar.AdicionaProcura(QStringLiteral("Documento"),
        modInternacional::CarregarTexto(2008).remove(QLatin1Char(':')));
    m_bar.nOcorrenciaProcura = 0;
    TrocaSenhaVisivel = m_contexto.Sessao().NivelDeAcesso == SessaoOperador::NivelAdministrador;
    Titulo = modInternacional::CarregarTexto(kTituloFuncionarios);
    return m_bar.Tabela();
}

// Drops seconds and milliseconds: 14:35:42.120 becomes 14:35:00.000.
QDateTime CadastroFuncionarios::AgoraAoMinuto() const
{
    QDateTime agora = Agora();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute()));
    return agora;
}

bool CadastroFuncionarios::Cifrando() const
{
    return m_contexto.Politica().UsingCriptedData().value_or(false);
}

// Has three outcomes: the text as it is with the cipher off, the enciphered text, or an invalid
// variant on failure. Callers must test isValid before storing the result.
QVariant CadastroFuncionarios::Cifrado(const QString &texto) const
{
    if (!Cifrando())
        return texto;
    QString erro;
    const QString cifrado = m_contexto.Cifrel().CriptText(texto, &erro);
    // A cipher that failed must not store an empty login or password.
    if (!erro.isEmpty())
        return {};
    return cifrado;
}

QString CadastroFuncionarios::SenhaGuardada() const
{
    return Claro(m_bar.Registros().atual(), ColSenha, m_contexto.Cifrel());
}

// A typed password wins even when it is empty, because that means the operator cleared it.
// Otherwise a new employee has none and an existing one keeps what is stored.
QString CadastroFuncionarios::SenhaEfetiva() const
{
    if (Campos.senhaDigitada)
        return Campos.senha;
    return m_bar.Registros().modo() == ConjuntoRegistros::NovoRegistro ? QString()
                                                                       : SenhaGuardada();
}

// The route rule implies anti-passback, and Read and Update apply the same rule. Unticking the
// route leaves anti-passback as it was.
void CadastroFuncionarios::DefinirRota(bool ticada)
{
    Campos.rota = ticada;
    if (ticada)
        Campos.antipassback = true;
}

// The flag tells a box that was emptied from one never touched: Update stores Null for the first
// and keeps the stored password for the second.
void CadastroFuncionarios::DigitarSenha(const QString &texto)
{
    Campos.senha = texto;
    Campos.senhaDigitada = true;
}

// For level 7 the edit button follows the tab, and leaving the provisional cards gives up an edit
// in progress. AbaAtual changes last, so while that edit is being cancelled it still names the tab
// being left.
void CadastroFuncionarios::SelecionarAba(int aba)
{
    if (m_contexto.Sessao().NivelDeAcesso == 7) {
        if (aba != AbaCartoesProvisorios) {
            if (EditandoProvisorios)
                m_bar.CancelaEdicaoProvisorios();
            m_bar.SomenteConsulta(true);
            m_bar.HabilitaBotaoEditar(false);
        } else {
            m_bar.HabilitaBotaoEditar(true);
        }
    }
    AbaAtual = aba;
}

// A failing lookup does not end the reading: the remaining fields are still filled, so the row can
// be shown.
void CadastroFuncionarios::Read()
{
    auto &c = Campos;
    const auto campo = [this](const char *coluna) {
        return m_bar.Campo(QString::fromLatin1(coluna));
    };
    const qint32 cod = campo("COD_PESSOA").toInt();
    c.nome = campo("Nome").toString();

    c.codDepartamento = campo("COD_DEPARTAMENTO");
    // The company is not a column of the employee; it follows from the department. It is emptied
    // first so that a missing department or a failed query does not leave the previous employee's
    // company behind.
    c.codEmpresa = QVariant();
    if (!Nulo(c.codDepartamento)) {
        auto r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COD_EMPRESA FROM Departamentos WHERE COD_DEPARTAMENTO = ?"),
            { c.codDepartamento.toInt() });
        if (!r.ok())
            MostrarErroBanco(r.erro());
        else if (r.primeiro(), !r.eof())
            c.codEmpresa = r.valor(0);
    }
    c.codZt = campo("COD_ZT");
    c.codPerfil = campo("COD_PERFIL");

    c.rota = !campo("IgnorarRota").toBool();
    // The route overrules the stored anti-passback column: with IgnorarRota false and
    // IgnorarAntiPassback true, both controls come out ticked.
    c.antipassback = c.rota || !campo("IgnorarAntiPassback").toBool();
    c.entradas = !campo("IgnorarEntradas").toBool();

    // A failing card search shows the row without a card.
    QString cartao;
    if (!GetCartao(m_contexto.Conexao(), cod, cartao).ok())
        cartao.clear();
    // As stored: a card kept with leading zeros is that card, and the box's
    // own rule only reduces what the operator types.
    c.cartao = cartao;
    CartaoLido = c.cartao;

    c.senhaAcesso = campo("SenhaAcesso").toString();
    SenhaAcessoLida = true;
    c.matricula = campo("Matricula").toString();
    c.observacao = campo("Observacao").toString();
    c.idExportacao = campo("IDExportacao").toString();
    c.idExportacaoDoCartao.reset();

    c.bloqueado = campo("Bloqueado").toBool();
    const QVariant inicio = campo("InicioBloqueio");
    const QVariant fim = campo("FimBloqueio");
    // A period needs both dates. Without them the boxes show the current minute only as a
    // proposal, and Update writes Null to both columns while periodo is false.
    c.periodo = !Nulo(inicio) && !Nulo(fim);
    c.inicioBloqueio = c.periodo ? inicio.toDateTime() : AgoraAoMinuto();
    c.fimBloqueio = c.periodo ? fim.toDateTime() : AgoraAoMinuto();

    const QVariant login = campo("Login");
    const QVariant senha = campo("Senha");
    // Deciphered as the row says it was stored; with the cipher on, a user
    // name without a password is not shown.
    c.nomeUsuario = Cifrando() && (Nulo(login) || Nulo(senha))
        ? QString()
        : Claro(m_bar.Registros().atual(), ColLogin, m_contexto.Cifrel());
    // The stored password is never shown, enciphered or not.
    c.senha.clear();
    c.senhaDigitada = false;

    // Null reads as unticked and not blocked, never as the previous row's.
    c.forcarTrocaSenha = campo("PrecisaAlterarSenha").toBool();
    // The policy is asked with the login as stored, not deciphered. Zero tries left reads as
    // blocked; no answer reads as not blocked.
    c.senhaBloqueada = false;
    if (!Nulo(login)) {
        const auto restantes = m_contexto.Politica().RemainingTries(login.toString());
        c.senhaBloqueada = restantes && *restantes < 1;
    }
    c.nivel = campo("NivelDeAcesso");
    // Turns a typed Null into an invalid variant, because Update asks nivel.isValid() and a typed
    // Null would pass that test.
    if (Nulo(c.nivel))
        c.nivel = QVariant();
    c.documento = campo("Documento").toString();
    BiometriaHabilitada = !c.cartao.isEmpty();
    if (const ErroBanco erro = Filhos.Carregar(cod); !erro.ok())
        MostrarErroBanco(erro);
    // A new object for each row, so that the company noted by SetSalvaEmpresa for one employee is
    // not carried over to the next.
    m_rep = std::make_unique<CCadastroGerenciadorRep>(m_contexto);
    if (GerenciadorAtivo()) {
        if (const ErroBanco erro = Gerenciador().Carregar(m_contexto.Conexao(), cod); !erro.ok())
            MostrarErroBanco(erro);
    }

    // Needs c.nivel from the row just read. Passing Abas back in means that levels 4, 6 and 7 keep
    // the tabs of the previous display.
    Abas = AbasPorNivel(m_contexto.Sessao().NivelDeAcesso, c.nivel, Abas);
    CamposBloqueados = true;
    Titulo = modInternacional::CarregarTexto(kTituloFuncionarios) + QStringLiteral(" - ") + c.nome;
}

void CadastroFuncionarios::Clear()
{
    Campos = Controles {};
    // The clock is read once for both ends, so a minute that turns in between cannot make them
    // differ.
    Campos.inicioBloqueio = AgoraAoMinuto();
    Campos.fimBloqueio = Campos.inicioBloqueio;
    SenhaAcessoLida = false;
    CamposBloqueados = true;
    Abas.fill(true);
    Filhos.Limpar();
    Gerenciador().Novo();
}

void CadastroFuncionarios::OnAddNewClick()
{
    CamposBloqueados = false;
    SelecionarAba(AbaDados);
    DefinirRota(false);
    Titulo = modInternacional::CarregarTexto(kTituloFuncionarios);
    BiometriaHabilitada = false;
    // A new employee has no earlier card; without this, the card of the last one edited would
    // still stand as his.
    CartaoAnterior.clear();
    Gerenciador().Novo();
    m_rep = std::make_unique<CCadastroGerenciadorRep>(m_contexto);
}

void CadastroFuncionarios::Editando()
{
    if (m_contexto.Sessao().NivelDeAcesso == 7) {
        // The bar lets level 7 edit; this register only on that one tab,
        // whatever started the edit.
        if (AbaAtual != AbaCartoesProvisorios) {
            m_bar.CancelaEdicaoProvisorios();
            return;
        }
        EditandoProvisorios = true;
    }
    CamposBloqueados = false;
    // Taken before the operator can type, so that the card held before the edit is still known
    // when Campos.cartao has changed.
    CartaoAnterior = Campos.cartao;
    BiometriaHabilitada = false;
    // An employee without a company passes 0 below.
    Gerenciador().PossuiIntegracao = true;
    // The company he leaves, should the edit move him to another.
    m_rep->SetSalvaEmpresa(static_cast<qint16>(Campos.codEmpresa.toInt()));
}

void CadastroFuncionarios::OnCancelEdit(int modoEdicao)
{
    // A new employee's Pessoas row is written inside the save's transaction,
    // so a refused save leaves none behind to delete here.
    Q_UNUSED(modoEdicao);
    // Level 7 returns to consulting with the edit button still on, ready for the next provisional
    // card.
    if (m_contexto.Sessao().NivelDeAcesso == 7) {
        m_bar.SomenteConsulta(true);
        m_bar.HabilitaBotaoEditar(true);
        EditandoProvisorios = false;
    }
}

// The checks veto the save by setting cancelar; it starts as false so that a value left by the
// caller does not count as a veto.
void CadastroFuncionarios::BeforeUpdate(bool &cancelar)
{
    cancelar = false;
    if (Verificacoes)
        Verificacoes(cancelar);
}

// Only a value that replaces an earlier one is marked: filling an empty login is not a change,
// replacing one login by another is. Login and password are compared in clear text, so the same
// password stored again under another cipher setting leaves no mark.
CadastroFuncionarios::Alteracoes CadastroFuncionarios::RegistrarAlteracoes(const QVariantMap &antes,
    const QVariantMap &depois,
    const std::function<QString(const QVariantMap &, const QString &)> &textoClaro)
{
    Alteracoes a;
    if (antes.isEmpty())
        return a;
    const auto difere = [&](const QString &coluna) {
        return ValorFunc(antes, coluna).toString() != ValorFunc(depois, coluna).toString();
    };
    if (!Vazio(ValorFunc(antes, QStringLiteral("Nome"))) && difere(QStringLiteral("Nome")))
        a.nome = QStringLiteral("Nome");
    const QVariant perfil = ValorFunc(antes, QStringLiteral("COD_PERFIL"));
    // Profile 0 counts as none, so going from 0 to 4 is not marked while going from 4 to 5 is.
    if (!Vazio(perfil) && perfil.toInt() != 0 && difere(QStringLiteral("COD_PERFIL")))
        a.perfil = QStringLiteral("Perfil de Acesso");
    if (!Vazio(ValorFunc(antes, ColLogin))
        && textoClaro(antes, ColLogin) != textoClaro(depois, ColLogin))
        a.login = QStringLiteral("Login");
    if (!Vazio(ValorFunc(antes, ColSenha))
        && textoClaro(antes, ColSenha) != textoClaro(depois, ColSenha))
        a.senha = QStringLiteral("Senha");
    // Unlike the login, a level that is removed leaves no mark: 3 to 5 is reported, 3 to Null is
    // not.
    if (!Nulo(ValorFunc(depois, ColNivel)) && !Vazio(ValorFunc(antes, ColNivel))
        && difere(ColNivel))
        a.nivel = QStringLiteral("Nivel de Acesso");
    return a;
}

void CadastroFuncionarios::Update()
{
    if (m_contexto.Sessao().NivelDeAcesso == 7) {
        m_bar.SomenteConsulta(true);
        m_bar.HabilitaBotaoEditar(true);
    }
    CamposBloqueados = true;
    m_erroCifra = false;
    const auto &c = Campos;
    const auto definir = [this](const char *coluna, const QVariant &valor) {
        m_bar.DefinirCampo(QString::fromLatin1(coluna), valor);
    };
    // Stays empty for a new employee, which makes RegistrarAlteracoes report nothing.
    const QVariantMap antes = m_bar.Registros().modo() == ConjuntoRegistros::EmEdicao
        ? m_bar.Registros().atual()
        : QVariantMap {};

    definir("Nome", c.nome);
    definir("COD_DEPARTAMENTO", c.codDepartamento);
    definir("COD_ZT", c.codZt);
    definir("COD_PERFIL", c.codPerfil);
    // The controls say "apply the rule"; the columns say "ignore it".
    definir("IgnorarRota", !c.rota);
    definir("IgnorarAntiPassback", !(c.rota || c.antipassback));
    definir("IgnorarEntradas", !c.entradas);
    definir("SenhaAcesso", TextoOuNulo(c.senhaAcesso.trimmed()));
    definir("Matricula", Digitado(c.matricula));
    definir("Observacao", Digitado(c.observacao));
    definir("Bloqueado", c.bloqueado);
    const QVariant semData(QMetaType::fromType<QDateTime>());
    definir("InicioBloqueio", c.periodo ? QVariant(c.inicioBloqueio) : semData);
    definir("FimBloqueio", c.periodo ? QVariant(c.fimBloqueio) : semData);
    definir("Documento", Digitado(c.documento));
    // Blanks alone become Null, but any other text is stored untrimmed: " 7 " keeps its spaces.
    definir("IDExportacao",
        c.idExportacao.trimmed().isEmpty() ? TextoOuNulo(QString()) : QVariant(c.idExportacao));

    const bool cifrando = Cifrando();
    // Both start as typed Nulls. Without a user name they stay so, which removes the password, and
    // with it the level, along with the name.
    QVariant login = TextoOuNulo(QString());
    QVariant senha = TextoOuNulo(QString());
    if (!c.nomeUsuario.isEmpty()) {
        login = Cifrado(c.nomeUsuario.trimmed());
        // An untouched password is copied unless the cipher setting has changed. With CriptedData
        // false and the cipher now on, the clear text is read and enciphered. This has to come
        // before Senha and CriptedData are defined below, since those calls replace the values
        // used here.
        if (c.senhaDigitada) {
            if (!c.senha.isEmpty())
                senha = Cifrado(c.senha);
        } else if (!Nulo(m_bar.Campo(ColSenha))) {
            // Untouched: the stored password, in the form the switch asks.
            senha = m_bar.Campo(ColCripted).toBool() == cifrando ? m_bar.Campo(ColSenha)
                                                                 : Cifrado(SenhaGuardada());
        }
        // A typed Null is valid, so only a failed encipherment raises the flag. This method has no
        // way to refuse the save itself; GravarAntes does it.
        m_erroCifra = !login.isValid() || !senha.isValid();
    }
    definir("Login", login);
    definir("Senha", senha);
    // An access level is kept only with both a login and a password: level 3 chosen for a user
    // without a password is stored as Null.
    definir("NivelDeAcesso",
        !Nulo(login) && !Nulo(senha) && c.nivel.isValid() ? c.nivel
                                                          : QVariant(QMetaType::fromType<int>()));
    definir("PrecisaAlterarSenha", c.forcarTrocaSenha);
    definir("CriptedData", cifrando);
    // Forcing a new password stamps the date and restarts the count of wrong attempts; otherwise
    // an existing count is left alone and only a Null one becomes 0.
    if (c.forcarTrocaSenha) {
        definir("DtUltimaAlteracaoSenha", Agora());
        definir("CountSenhaInvalida", 0);
    } else if (Nulo(m_bar.Campo(QStringLiteral("CountSenhaInvalida")))) {
        definir("CountSenhaInvalida", 0);
    }

    // Runs after the last column is defined, because Claro reads CriptedData from the new row to
    // know how its login and password are stored.
    UltimasAlteracoes = RegistrarAlteracoes(
        antes, m_bar.Registros().buffer(), [this](const QVariantMap &linha, const QString &coluna) {
            return Claro(linha, coluna, m_contexto.Cifrel());
        });
}

// Read has to stay last: it refills Campos and replaces m_rep, which still holds the company the
// employee left until the manager has been synchronised.
void CadastroFuncionarios::AfterUpdate()
{
    Filhos.Gravados();
    // Once the save is confirmed: what the terminals will do with his card.
    m_gravacao->MostrarAviso();
    // The REP manager's database cannot join our transaction: it follows
    // the committed save, before the row is read again.
    m_gravacao->SincronizarGerenciador(m_bar.Campo(CodPessoaFuncionario).toInt());
    // The stored row shown again, as every display shows it.
    Read();
}

void CadastroFuncionarios::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // The save rolled back: what the child steps marked as written is not.
    Filhos.DesfazerGravacao();
    m_gravacao->OnUpdateError(erro, tratado);
}

void CadastroFuncionarios::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    m_gravacao->BeforeDelete(linha, cancelar);
}

ErroBanco CadastroFuncionarios::ExcluirAntes(ContextoExclusao &contexto)
{
    return m_gravacao->ExcluirAntes(contexto);
}

void CadastroFuncionarios::AfterDelete()
{
    m_gravacao->AposExcluir();
}

ErroBanco CadastroFuncionarios::GravarAntes(ContextoAntesGravacao &contexto)
{
    if (m_erroCifra)
        return ErroBanco::outro(QStringLiteral("the login could not be enciphered"));
    const QVariant cod = ValorFunc(contexto.registro, CodPessoaFuncionario);
    // A code other than 0 means the person already exists, so an edit adds no Pessoas row.
    if (!Nulo(cod) && cod.toInt() != 0)
        return {};
    // The person first, inside the save: a refused save leaves no Pessoas
    // row behind.
    const auto r
        = contexto.conexao.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
    if (!r.ok())
        return r.erro;
    ErroBanco erro;
    // Read on the connection that made the insert and before any other statement, since the value
    // belongs to that connection's last insert.
    const qint64 chave = contexto.conexao.ultimoIdInserido(&erro);
    if (!erro.ok())
        return erro;
    // The employee's row must carry the code of the person just created; the record is completed
    // here before it is written.
    ConjuntoRegistros::definirValor(contexto.registro, CodPessoaFuncionario, chave);
    return {};
}

// Runs card, photos, children and queues in this order. The first error ends the sequence and is
// returned, so a later step can count on the earlier ones having succeeded.
ErroBanco CadastroFuncionarios::GravarDependentes(ContextoGravacao &contexto)
{
    for (const auto *etapa : { &Etapas.cartao, &Etapas.fotos, &Etapas.filhos, &Etapas.filas }) {
        if (!*etapa)
            continue;
        if (auto e = (*etapa)(contexto); !e.ok())
            return e;
    }
    return {};
}

// The reverse of GravarAntes: the person was created before the employee and is removed after him.
ErroBanco CadastroFuncionarios::ExcluirDepois(ContextoExclusao &contexto)
{
    return contexto.conexao
        .executar(QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"),
            { ValorFunc(contexto.linha, CodPessoaFuncionario) })
        .erro;
}

// Repeating a search steps through the matches. If three cards contain the text, the first three
// calls go to positions 0, 1 and 2, and the fourth finds 3 <= 3 and reports nothing found. Another
// text starts again at 0.
bool CadastroFuncionarios::CustomSearchProc(const QString &oQue, const QString &texto, bool)
{
    if (oQue != modInternacional::CarregarTexto(kProcuraCartao))
        return false;
    const QString titulo = modInternacional::CarregarTexto(kTituloPrograma);
    const auto naoEncontrado = [&titulo] {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(kNaoEncontrado), modGlobal::vbInformation, titulo);
        return false;
    };
    if (texto != TextoProcuraCartao)
        m_bar.nOcorrenciaProcura = 0;
    // Every card with its holder, matched here: the typed text never
    // reaches the SQL.
    m_achados.clear();
    // The list is rebuilt on each call, so the fixed order by name and card is what keeps the
    // occurrence number pointing at the next match.
    const ErroBanco erro = m_contexto.Conexao().percorrer(
        QStringLiteral("SELECT F.COD_PESSOA, F.Nome, C.NUM_CARTAO FROM Funcionarios F "
                       "INNER JOIN Cartoes C ON F.COD_PESSOA = C.COD_PESSOA "
                       "ORDER BY F.Nome, C.NUM_CARTAO"),
        {}, [this, &texto](const platform::database::LeitorAdiante &l) {
            // Any part of the number matches: "12" finds 0123. A holder with two matching cards is
            // listed twice and takes two steps.
            if (l.valor(2).toString().contains(texto))
                m_achados << CartaoDono { l.valor(0).toInt(), l.valor(1).toString() };
            return true;
        });
    if (!erro.ok()) {
        MostrarErroBanco(erro);
        return false;
    }
    if (m_achados.isEmpty() || m_achados.size() <= m_bar.nOcorrenciaProcura)
        return naoEncontrado();
    const qint32 cod = m_achados.at(m_bar.nOcorrenciaProcura).codPessoa;
    ++m_bar.nOcorrenciaProcura;
    TextoProcuraCartao = texto;
    const int p = m_bar.Registros().procurar(
        [cod](const QVariantMap &linha) {
            return ValorFunc(linha, CodPessoaFuncionario).toInt() == cod;
        },
        0);
    // The matches come from the tables, while the bar can move only among its own records; a
    // holder who is not among them is reported as not found.
    if (p < 0)
        return naoEncontrado();
    m_bar.IrPara(p);
    return true;
}

// An empty function means no filter of its own is offered. For the card entry the operator is also
// told that it cannot be used to filter.
std::function<bool(const QVariantMap &)> CadastroFuncionarios::CustomFilterProc(
    const QString &oQue, const QString &)
{
    if (oQue == modInternacional::CarregarTexto(kProcuraCartao))
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNaoFiltraCartao),
            modGlobal::vbInformation, modInternacional::CarregarTexto(kTituloPrograma));
    return {};
}
