/*
 * Writes an edited configuration back to the database by comparing it with the one loaded earlier,
 * so that settings the operator left alone are mostly not rewritten. Tables of Ajuste entries tie
 * a column to its audit description, comparison form and value getter; Salvamento walks them, adds
 * audit entries and collects the changed columns into one UPDATE per row. SalvarConfiguracoes
 * opens a transaction, runs the six steps of Salvamento in a fixed order, stops at the first error
 * and confirms only when all have succeeded.
 */
#include "modConfig.h"

#include "CSecurityPolicy.h"
#include "Conexao.h"
#include "EsquemaAtual.h"
#include "Transacao.h"

#include <functional>
#include <span>

namespace modConfig {

namespace {

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::Tipo;

// The event type that entrada passes with every audit entry of this save.
const QString kTipoEvento = QStringLiteral("CONFIGURACOES");
// The Nome of the Parametros row that holds TamanhoListaSemDigital.
const QString kParametroLista = QStringLiteral("Utiliza500SemDigital");

// How a setting is compared with its stored value.
enum class Forma { Numero, Real, SimNao, Texto };

// One setting of a table: its column, the description of its audit entry
// (none: written without an entry) and its value in a configuration (or a
// function key). A Null value writes Null.
template<typename Fonte> struct Ajuste
{
    // The name serves both to read the stored value from the record and to build the SQL, so it
    // must match the database column.
    QString coluna;
    QString descricao;
    Forma forma;
    // Called on the new and on the loaded configuration; a difference between the two results is
    // what counts as the operator's change.
    std::function<QVariant(const Fonte &)> valor;
    // A Null on either side counts as the empty text.
    bool nuloVazio = false;
};

// Makes a getter for a member. Integers of every width become qlonglong and floating types become
// double, so that two results compare as the same kind of value and later conversions see few
// types.
template<typename Fonte, typename T> std::function<QVariant(const Fonte &)> campo(T Fonte::*membro)
{
    return [membro](const Fonte &f) -> QVariant {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
            return f.*membro;
        else if constexpr (std::is_floating_point_v<T>)
            return double(f.*membro);
        else
            return qlonglong(f.*membro);
    };
}

// An empty text is written as Null.
std::function<QVariant(const Configuracao &)> textoOuNulo(QString Configuracao::*membro)
{
    // Two empty texts both give a Null variant and so compare as unchanged, while going from empty
    // to a text, or back, counts as a change.
    return [membro](const Configuracao &c) {
        return (c.*membro).isEmpty() ? QVariant() : QVariant(c.*membro);
    };
}

// The descriptions carry accented Portuguese letters, so the literals are read as UTF-8; column
// names are plain ASCII and go through fromLatin1 in ajuste.
QString lit(const char *texto)
{
    return QString::fromUtf8(texto);
}

// A null descricao becomes an empty text, which processar takes as the sign to write the setting
// without an audit entry.
template<typename Fonte>
Ajuste<Fonte> ajuste(const char *coluna, const char *descricao, Forma forma,
    std::function<QVariant(const Fonte &)> valor, bool nuloVazio = false)
{
    return { QString::fromLatin1(coluna), descricao ? lit(descricao) : QString(), forma,
        std::move(valor), nuloVazio };
}

using AjusteConfig = Ajuste<Configuracao>;
using AjusteFuncao = Ajuste<DadosFuncao>;

// Derives the comparison form from the member's type. A QString member would fall through to
// Numero and be compared as a number, so text settings of Configuracao go through ajuste with
// Forma::Texto instead.
template<typename T> AjusteConfig cfg(const char *coluna, const char *descricao, T Configuracao::*m)
{
    const Forma forma = std::is_same_v<T, bool> ? Forma::SimNao
        : std::is_floating_point_v<T>           ? Forma::Real
                                                : Forma::Numero;
    return ajuste<Configuracao>(coluna, descricao, forma, campo(m));
}

// The description is only the tail of the audit text; funcoes puts the key's number in front of
// it. There is no Real branch here, so a floating member would be compared as a whole number.
template<typename T> AjusteFuncao fun(const char *coluna, const char *sufixo, T DadosFuncao::*m)
{
    const Forma forma = std::is_same_v<T, bool> ? Forma::SimNao
        : std::is_same_v<T, QString>            ? Forma::Texto
                                                : Forma::Numero;
    return ajuste<DadosFuncao>(coluna, sufixo, forma, campo(m));
}

// The list is built on the first call and then shared. Its order is also the order of the audit
// entries and of the columns in the UPDATE.
const std::vector<AjusteConfig> &etiquetas()
{
    static const std::vector<AjusteConfig> t {
        cfg("EtiqMargemSuperior", "Crachás: Margem Superior", &Configuracao::EtiqMargemSuperior),
        cfg("EtiqMargemEsquerda", "Crachás: Margem Lateral", &Configuracao::EtiqMargemEsquerda),
        cfg("EtiqLargura", "Crachás: Largura da Etiqueta", &Configuracao::EtiqLargura),
        cfg("EtiqAltura", "Crachás: Altura da Etiqueta", &Configuracao::EtiqAltura),
        cfg("EtiqLinhas", "Crachás: Linhas por Folha", &Configuracao::EtiqLinhas),
        cfg("EtiqColunas", "Crachás: Colunas por Folha", &Configuracao::EtiqColunas),
        cfg("EtiqDistanciaColunas", "Crachás: Espaço entre Colunas",
            &Configuracao::EtiqDistanciaColunas),
        cfg("EtiqDistanciaLinhas", "Crachás: Espaço entre Linhas",
            &Configuracao::EtiqDistanciaLinhas),
        cfg("EtiqTamanhoPapel", "Crachás: Tamanho do Papel", &Configuracao::EtiqTamanhoPapel),
        cfg("EtiqAlturaFolha", "Crachás: Altura do Papel", &Configuracao::EtiqAlturaFolha),
        cfg("EtiqLarguraFolha", "Crachás: Largura do Papel", &Configuracao::EtiqLarguraFolha),
        cfg("EtiqFoto", "Crachás: Foto", &Configuracao::EtiqFoto),
        cfg("EtiqCodBarras", "Crachás: Código de Barras", &Configuracao::EtiqCodBarras),
    };
    return t;
}

// The events of GravaEventos bits 1 to 21.
constexpr const char *kEventos[kEventosGravados] = {
    "Passagem de Cartão",
    "Cartão Inválido",
    "Usuário Bloqueado",
    "Acesso Liberado",
    "Acesso Negado",
    "Senha Inválida",
    "Giro na Catraca",
    "Porta Aberta",
    "Porta Fechada",
    "Porta Esquecida Aberta",
    "Catraca Liberada pelo Operador",
    "Porta Liberada pelo Operador",
    "Zarvo Reiniciado pelo Operador",
    "Porta Arrombada",
    "Cancela Liberada pelo Operador",
    "Zarvo principal e auxiliar estão abertos",
    "Zarvo principal e auxiliar estão fechados",
    "Zarvo principal está aberto",
    "Zarvo principal foi fechado",
    "Zarvo auxiliar foi aberto",
    "Zarvo auxiliar foi fechado",
};

// Empty texts are stored as Null. With the last argument true, the user and password get an audit
// entry even when the stored column is Null; the server address, without it, is then written with
// no entry. An entry carries the description alone, not the value.
const std::vector<AjusteConfig> &email()
{
    static const std::vector<AjusteConfig> t {
        ajuste<Configuracao>("IPServidorSMTP", "Email: IP do Servidor SMTP", Forma::Texto,
            textoOuNulo(&Configuracao::IPServidorSMTP)),
        cfg("PortaServidorSMTP", "Email: Porta Servidor SMTP", &Configuracao::PortaServidorSMTP),
        ajuste<Configuracao>("UserSMTP", "Email: Usuário SMTP", Forma::Texto,
            textoOuNulo(&Configuracao::UserSMTP), true),
        ajuste<Configuracao>("PassSMTP", "Email: Senha SMTP", Forma::Texto,
            textoOuNulo(&Configuracao::PassSMTP), true),
    };
    return t;
}

// These columns belong to the Configuracoes row and join the same UPDATE as the badge and e-mail
// settings. PermissaoEntrada has no description, so its change leaves no audit entry.
const std::vector<AjusteConfig> &avancadas()
{
    static const std::vector<AjusteConfig> t {
        cfg("HabilitarCadastroDigitaisBio",
            "Avançadas: Habilitar o envio das digitais cadastradas pelo Hamster para os Zarvos Bio",
            &Configuracao::HabilitarCadastroDigitaisBio),
        cfg("IntervaloBuscaTemplate",
            "Avançadas: Intervalo para buscar as digitais no banco de dados",
            &Configuracao::IntervaloBuscaTemplate),
        cfg("HabilitarRelogioSegundos", "Avançadas: Precisão do Relógio do Zarvo em Segundos",
            &Configuracao::HabilitarRelogioSegundos),
        cfg("SobrescreverDigitaisBio",
            "Avançadas: Sobrescrever as digitais dos Zarvos Bio por aquelas cadastradas pelo "
            "Hamster",
            &Configuracao::SobrescreverDigitaisBio),
        cfg("TempoEsperaAutorizacao", "Avançadas: Tempo espera da autorização",
            &Configuracao::TempoEsperaAutorizacao),
        cfg("ControlarMarcacaoPorMinuto", "Avançadas: Não permitir marcações no mesmo minuto",
            &Configuracao::ControlarMarcacaoPorMinuto),
        cfg("MonitorarGiroCatraca", "Avançadas: Controlar giro incompleto na catraca",
            &Configuracao::MonitorarGiroCatraca),
        cfg("IDExportacaoVazio", "Avançadas: Permite gravar o campo ID de Exportação em branco",
            &Configuracao::IDExportacaoVazio),
        cfg("PermissaoEntrada", nullptr, &Configuracao::PermissaoEntrada),
    };
    return t;
}

// The columns of the PoliticaSeguranca table. HabilitarCriptoSenhaLogin is only stored as a flag
// from here; the credentials themselves are converted later, by credenciais.
const std::vector<AjusteConfig> &politicaSeguranca()
{
    static const std::vector<AjusteConfig> t {
        cfg("CompMinDigitSenha", "Segurança: Tamanho mínimo da senha",
            &Configuracao::CompMinDigitSenha),
        cfg("HabComplexidadeSenha", "Segurança: Complexidade da senha (letras e números)",
            &Configuracao::HabComplexidadeSenha),
        cfg("PeriodoTrocaSenha", "Segurança: Troca periódica de senhas em quantos dias",
            &Configuracao::PeriodoTrocaSenha),
        cfg("NaoPermitirNSenhas", "Segurança: Não repetição das últimas senhas",
            &Configuracao::NaoPermitirNSenhas),
        cfg("BloqueioAposNMalSucedidas", "Segurança: Bloqueio de conta após quantas tentativas",
            &Configuracao::BloqueioAposNMalSucedidas),
        cfg("HabilitarCriptoSenhaLogin", "Segurança: Armazenar senhas com criptografia Senha/Login",
            &Configuracao::HabilitarCriptoSenhaLogin),
        cfg("PedirSenhaLoginMon", "Segurança: Pedir senha ao iniciar Monitoramento",
            &Configuracao::PedirSenhaLoginMon),
        cfg("OperadorLiberaPorta", "Segurança: Operador libera porta/catraca via Monitoramento",
            &Configuracao::OperadorLiberaPorta),
        cfg("GerarMarcacao", "Segurança: Operador não gera marcação", &Configuracao::GerarMarcacao),
    };
    return t;
}

// The columns of the Auditoria table, whose names lack the Auditoria prefix that the members of
// Configuracao carry.
const std::vector<AjusteConfig> &auditoria()
{
    static const std::vector<AjusteConfig> t {
        cfg("Login", "Segurança: Auditoria - Login", &Configuracao::AuditoriaLogin),
        cfg("Logoff", "Segurança: Auditoria - Logoff", &Configuracao::AuditoriaLogoff),
        cfg("AltPerfil", "Segurança: Auditoria - Perfil de Acesso",
            &Configuracao::AuditoriaAltPerfil),
        cfg("AltZonaTempo", "Segurança: Auditoria - Zona de Tempo",
            &Configuracao::AuditoriaAltZonaTempo),
        cfg("AltLocaisAcesso", "Segurança: Auditoria - Locais de Acesso",
            &Configuracao::AuditoriaAltLocaisAcesso),
        cfg("AltCadZarvos", "Segurança: Auditoria - Zarvos", &Configuracao::AuditoriaAltCadZarvos),
        cfg("AltCadFunc", "Segurança: Auditoria - Funcionários",
            &Configuracao::AuditoriaAltCadFunc),
        cfg("AltCadVisit", "Segurança: Auditoria - Visitantes",
            &Configuracao::AuditoriaAltCadVisit),
        cfg("LibAcessoMon", "Segurança: Auditoria - Liberação através do Monitoramento",
            &Configuracao::AuditoriaLibAcessoMon),
        cfg("BloqLogin", "Segurança: Auditoria - Bloqueio de acesso no login",
            &Configuracao::AuditoriaBloqLogin),
        cfg("Marcacoes", "Segurança: Auditoria - Geração de Marcação",
            &Configuracao::AuditoriaMarcacoes),
        cfg("UsuarioBIO", "Segurança: Auditoria - Manutenção Usuários Biométricos",
            &Configuracao::AuditoriaUsuarioBIO),
        cfg("AltCartoes", "Segurança: Auditoria - Cartões", &Configuracao::AuditoriaAltCartoes),
        cfg("AltFeriados", "Segurança: Auditoria - Feriados", &Configuracao::AuditoriaAltFeriados),
        cfg("AcessoNegado", "Segurança: Auditoria - Acesso Negado",
            &Configuracao::AuditoriaAcessoNegado),
    };
    return t;
}

// Used by funcoes to update an existing key and by inserirFuncao to create a missing one, so a
// setting added here reaches both statements.
const std::vector<AjusteFuncao> &funcao()
{
    using F = DadosFuncao;
    static const std::vector<AjusteFuncao> t {
        fun("Habilitada", " - Habilitada/Desabilitada", &F::Habilitada),
        fun("Linha1", " - Display Linha 1", &F::Linha1),
        fun("Linha2", " - Display Linha 2", &F::Linha2),
        fun("Tempo", " - Tempo da Mensagem", &F::Tempo),
        fun("PermitirVisitantes", " - Permitir que Visitantes utilizem esta Função",
            &F::PermitirVisitantes),
        fun("AcionaPorta1", " - Acionar Porta 1", &F::AcionaPorta1),
        fun("AcionaPorta2", " - Acionar Porta 2", &F::AcionaPorta2),
        fun("ConsultaZona", " - Consultar Zona de Tempo", &F::ConsultaZona),
        fun("ConsultaAntipassback", " - Consultar Anti-PassBack", &F::ConsultaAntipassback),
        fun("ConsultaRota", " - Consultar Rota", &F::ConsultaRota),
        fun("ConsultaNumeroEntradas", " - Consultar Número de Entradas",
            &F::ConsultaNumeroEntradas),
        fun("LiberaCatraca", " - Acionamento Catraca", &F::LiberaCatraca),
        fun("FazVerificacaoBiometrica", " - Habilitar a verificação biométrica nos Zarvos Bio",
            &F::FazVerificacaoBiometrica),
    };
    return t;
}

// The leading number of a text, as the older programs read a number out of
// a text column: blanks skipped, then an optional sign and the digits.
qint64 numeroInicial(const QString &texto)
{
    // For example, " 12abc" gives 12 and "-3" gives -3. An empty text, a lone sign or a number too
    // large for 64 bits gives 0, because toLongLong returns 0 when it fails.
    const QString t = texto.trimmed();
    qsizetype fim = 0;
    if (fim < t.size() && (t.at(fim) == QLatin1Char('-') || t.at(fim) == QLatin1Char('+')))
        ++fim;
    while (fim < t.size() && t.at(fim).isDigit())
        ++fim;
    return t.left(fim).toLongLong();
}

// The columns of one row's update and their values.
struct Atribuicoes
{
    // Both lists grow together: the value at an index belongs to the column at the same index,
    // which is how the placeholders are bound.
    QStringList colunas;
    QVariantList valores;

    // Columns A and B give "UPDATE T SET A = ?, B = ?". An empty list would still leave one " = ?"
    // and so invalid SQL, which is why callers test for it first. There is no WHERE: the one-row
    // tables need none, and funcoes appends its own.
    QString sql(const QString &tabela) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ")
            + colunas.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
    }
};

// The steps of one save, each a public method that returns the first error it meets or an ok
// result. The object keeps references to the connection, the policy and both configurations, so it
// must not outlive them.
class Salvamento
{
public:
    Salvamento(Conexao &conexao, CSecurityPolicy &politica, const Configuracao &carregada,
        const Configuracao &nova)
        : m_conexao(conexao)
        , m_politica(politica)
        , m_carregada(carregada)
        , m_nova(nova)
    { }

    // Reads the single row of Configuracoes, lets every group of settings add its changed columns
    // to one Atribuicoes, and writes them with one UPDATE at the end.
    ErroBanco configuracoes()
    {
        Registros r;
        if (auto e = linhaUnica(QStringLiteral("Configuracoes"), r); !e.ok())
            return e;
        const QString tabela = QStringLiteral("Configuracoes");
        Atribuicoes a;
        // Only the port column the new mode selects is compared and written;
        // switching between serial and TCP makes the port the operator's
        // change, the other column keeps its value.
        const QString porta
            = m_nova.Comunicacao != 0 ? QStringLiteral("PortaTCP") : QStringLiteral("Porta");
        // Going from mode 0 to mode 1 with the port at 3 in both configurations shows no change in
        // Porta itself, yet PortaTCP must receive the 3; this flag forces that. A move between two
        // nonzero modes keeps the same column and does not set it.
        const bool colunaMudou = (m_nova.Comunicacao != 0) != (m_carregada.Comunicacao != 0);
        const std::vector<AjusteConfig> comunicacao {
            cfg("Comunicacao", "Zarvos: Forma de Comunicação", &Configuracao::Comunicacao),
            { porta, lit("Zarvos: Porta de Comunicação"), Forma::Numero,
                campo(&Configuracao::Porta) },
            cfg("ListaOffline", "Zarvos: Lista Offline", &Configuracao::ListaOffline),
            cfg("NumDigitos", nullptr, &Configuracao::NumDigitos),
            cfg("LiberaSaidaVisita", nullptr, &Configuracao::LiberaSaidaVisita),
            cfg("DesabilitaWebServer", nullptr, &Configuracao::DesabilitaWebServer),
            cfg("QtdeTemplatesBio", nullptr, &Configuracao::QtdeTemplatesBio),
        };
        // The references avoid copying the vectors, which a braced list of the vectors themselves
        // would do.
        for (const auto &grupo : { std::cref(comunicacao), std::cref(etiquetas()) }) {
            for (const AjusteConfig &aj : grupo.get()) {
                const bool alterado = (colunaMudou && aj.coluna == porta)
                    || aj.valor(m_nova) != aj.valor(m_carregada);
                if (auto e = processar(tabela, r, aj, m_nova, alterado, QString(), a); !e.ok())
                    return e;
            }
        }
        // Works on the same record and the same Atribuicoes, so GravaEventos goes out in the
        // UPDATE below.
        if (auto e = eventos(r, a); !e.ok())
            return e;
        for (const auto &grupo : { std::cref(email()), std::cref(avancadas()) }) {
            if (auto e = grupoConfig(tabela, r, grupo.get(), a); !e.ok())
                return e;
        }
        return atualizar(tabela, a);
    }

    // Handles the two tables in turn, each with its own record, its own column list and its own
    // UPDATE, then resets the counters of failed passwords if the lockout limit changed.
    ErroBanco politicaEAuditoria()
    {
        for (const auto &[nome, ajustes] :
            { std::pair { QStringLiteral("PoliticaSeguranca"), &politicaSeguranca() },
                std::pair { QStringLiteral("Auditoria"), &auditoria() } }) {
            Registros r;
            if (auto e = linhaUnica(nome, r); !e.ok())
                return e;
            Atribuicoes a;
            if (auto e = grupoConfig(nome, r, *ajustes, a); !e.ok())
                return e;
            if (auto e = atualizar(nome, a); !e.ok())
                return e;
        }
        // A new threshold starts every operator's count afresh.
        if (m_nova.BloqueioAposNMalSucedidas != m_carregada.BloqueioAposNMalSucedidas)
            return m_conexao
                .executar(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 0"))
                .erro;
        return {};
    }

    // The logins and passwords stored in the form the policy asks for; only
    // the rows in the other form are converted.
    ErroBanco credenciais()
    {
        // Runs on every save, not just when the setting changed, so rows found in the other form
        // are brought into line each time.
        const bool feito = m_nova.HabilitarCriptoSenhaLogin ? m_politica.CriptPasswds()
                                                            : m_politica.DecriptPasswds();
        if (feito)
            return {};
        // A failure without a recorded error is given one here; returning the ok result would let
        // the save carry on as if the conversion had worked.
        ErroBanco e = m_politica.UltimoErro();
        return e.ok() ? ErroBanco::outro(QStringLiteral("the operators' credentials could not be "
                                                        "converted"))
                      : e;
    }

    // Saves the one setting kept as text in a name and value table, which is why it does not go
    // through processar.
    ErroBanco parametros()
    {
        const Registros r = m_conexao.consultar(
            QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"), { kParametroLista });
        if (!r.ok())
            return r.erro();
        const qint16 novo = m_nova.TamanhoListaSemDigital;
        // Values above 3 are compared as 0 but stored as they are: with 5 and no row yet, no audit
        // entry is made and "5" is inserted.
        const qint64 comparado = novo > 3 ? 0 : novo;
        const QString descricao
            = lit("Avançadas: Habilitar lista estendida sem digitais cadastradas");
        // A missing row is created even if the operator changed nothing; the entry is added only
        // when the compared value is not 0.
        if (r.eof()) {
            if (comparado != 0)
                if (auto e = entrada(descricao); !e.ok())
                    return e;
            return m_conexao
                .executar(QStringLiteral("INSERT INTO Parametros (Nome, Valor) VALUES (?, ?)"),
                    { kParametroLista, QString::number(novo) })
                .erro;
        }
        // From here on the row exists, and a setting the operator left alone keeps its stored
        // text.
        if (novo == m_carregada.TamanhoListaSemDigital)
            return {};
        const QString valor
            = r.nulo(QStringLiteral("Valor")) ? QString() : r.texto(QStringLiteral("Valor"));
        // A Null has become an empty text, which reads as 0, so setting 0 over a Null writes the
        // row without an entry.
        if (numeroInicial(valor) != comparado)
            if (auto e = entrada(descricao); !e.ok())
                return e;
        return m_conexao
            .executar(QStringLiteral("UPDATE Parametros SET Valor = ? WHERE Nome = ?"),
                { QString::number(novo), kParametroLista })
            .erro;
    }

    // Goes through the keys 0 to kFuncoes - 1, where the key number is both the COD_FUNCAO of the
    // row and the index in Funcoes. An existing row gets its changed columns; a missing one is
    // inserted whole.
    ErroBanco funcoes()
    {
        const QString tabela = QStringLiteral("Funcoes");
        for (int n = 0; n < kFuncoes; ++n) {
            const Registros r = m_conexao.consultar(
                QStringLiteral("SELECT * FROM Funcoes WHERE COD_FUNCAO = ?"), { n });
            if (!r.ok())
                return r.erro();
            const DadosFuncao &nova = m_nova.Funcoes[std::size_t(n)];
            const DadosFuncao &antes = m_carregada.Funcoes[std::size_t(n)];
            if (r.eof()) {
                // No audit entry is made for a created row, since there is no stored value to
                // compare with.
                if (auto e = inserirFuncao(n, nova); !e.ok())
                    return e;
                continue;
            }
            // Joined with a suffix from funcao this gives, for key 3, "Funções: Função 3 - Display
            // Linha 1".
            const QString prefixo = QStringLiteral("Funções: Função ") + QString::number(n);
            Atribuicoes a;
            for (const AjusteFuncao &aj : funcao()) {
                const bool alterado = aj.valor(nova) != aj.valor(antes);
                if (auto e = processar(tabela, r, aj, nova, alterado, prefixo, a); !e.ok())
                    return e;
            }
            if (a.colunas.isEmpty())
                continue;
            // The key goes last because its placeholder, in the WHERE appended below, follows
            // those of the SET list.
            a.valores << n;
            const auto feito = m_conexao.executar(
                a.sql(tabela) + QStringLiteral(" WHERE COD_FUNCAO = ?"), a.valores);
            if (!feito.ok())
                return feito.erro;
        }
        return {};
    }

    // Every terminal gives up the keys that are disabled now, whether or not
    // this save disabled them.
    ErroBanco terminais()
    {
        qint64 desligadas = 0;
        for (int k = 0; k < kFuncoes; ++k) {
            // Key k sits at bit k + 1, leaving bit 0 unused: with keys 0 and 2 disabled the mask
            // is 2 + 8 = 10.
            if (!m_nova.Funcoes[std::size_t(k)].Habilitada)
                desligadas |= qint64(1) << (k + 1);
        }
        // With every key enabled there is nothing to take away. Enabling a key does not set its
        // bit on the terminals; this step only clears bits.
        if (desligadas == 0)
            return {};
        Registros r
            = m_conexao.consultar(QStringLiteral("SELECT Numero, FuncoesHabilitadas FROM Zarvos"));
        if (!r.ok())
            return r.erro();
        for (; !r.eof(); r.proximo()) {
            // A Null is left as it is rather than turned into a number.
            if (r.nulo(QStringLiteral("FuncoesHabilitadas")))
                continue;
            const qint64 bits = r.inteiro(QStringLiteral("FuncoesHabilitadas"));
            // Terminals that hold none of the disabled keys are not written.
            if ((bits & desligadas) == 0)
                continue;
            // With the mask 10, a stored 14 becomes 14 & ~10 = 4; the bits of enabled keys are
            // kept.
            const auto feito = m_conexao.executar(
                QStringLiteral("UPDATE Zarvos SET FuncoesHabilitadas = ? WHERE Numero = ?"),
                { bits & ~desligadas, r.valor(QStringLiteral("Numero")) });
            if (!feito.ok())
                return feito.erro;
        }
        return {};
    }

private:
    // Loads the row of a table that is meant to hold exactly one. An empty table is reported as an
    // error, because the later UPDATE would match no row and still succeed, losing the settings
    // silently.
    ErroBanco linhaUnica(const QString &tabela, Registros &r)
    {
        r = m_conexao.consultar(QStringLiteral("SELECT * FROM ") + tabela);
        if (!r.ok())
            return r.erro();
        if (r.eof())
            return ErroBanco::outro(tabela + QStringLiteral(" has no row"));
        return {};
    }

    // The change test uses the two configurations; the record r serves only to decide whether an
    // audit entry is due.
    ErroBanco grupoConfig(const QString &tabela, const Registros &r,
        const std::vector<AjusteConfig> &ajustes, Atribuicoes &a)
    {
        for (const AjusteConfig &aj : ajustes) {
            const bool alterado = aj.valor(m_nova) != aj.valor(m_carregada);
            if (auto e = processar(tabela, r, aj, m_nova, alterado, QString(), a); !e.ok())
                return e;
        }
        return {};
    }

    // A setting the operator changed: its entry when the stored value
    // differs, and its column in the update.
    template<typename Fonte>
    ErroBanco processar(const QString &tabela, const Registros &r, const Ajuste<Fonte> &aj,
        const Fonte &fonte, bool alterado, const QString &prefixo, Atribuicoes &a)
    {
        // An untouched setting stays out of the UPDATE, so a value that another program stored
        // since the configuration was loaded is not overwritten.
        if (!alterado)
            return {};
        const QVariant novo = aj.valor(fonte);
        // If the stored value already equals the new one, the entry is skipped but the column is
        // still written. The entry comes first, and its failure ends the save before this row is
        // updated.
        if (!aj.descricao.isEmpty() && diferente(r, aj, novo))
            if (auto e = entrada(prefixo + aj.descricao); !e.ok())
                return e;
        a.colunas << aj.coluna;
        a.valores << paraColuna(tabela, aj.coluna, novo);
        return {};
    }

    // GravaEventos: the bits the operator changed take their new value, the
    // others keep what is stored; the bits no setting holds are cleared.
    ErroBanco eventos(const Registros &r, Atribuicoes &a)
    {
        // The bits are compared one by one instead of as a single number, so that each event gets
        // its own audit entry and a change to one event does not disturb the others.
        const QString coluna = QStringLiteral("GravaEventos");
        const bool nulo = r.nulo(coluna);
        const qint64 armazenado = nulo ? 0 : r.valor(coluna).toLongLong();
        // Keeps bits 1 to kEventosGravados and drops bit 0 and those above. With 21 events the
        // mask is 4194302, so a stored 7 starts out as 6.
        qint64 bits = armazenado & (((qint64(1) << (kEventosGravados + 1)) - 1) & ~qint64(1));
        for (int k = 1; k <= kEventosGravados; ++k) {
            const bool novo = m_nova.GravaEvento(k);
            if (novo == m_carregada.GravaEvento(k))
                continue;
            const qint64 bit = qint64(1) << k;
            // The entry depends on the bit as stored, not as loaded: none is made if the database
            // already has the new value, or if the column was Null.
            if (!nulo && ((armazenado & bit) != 0) != novo) {
                // Bit k is described by kEventos[k - 1], since bits count from 1 and the array
                // from 0.
                if (auto e = entrada(lit("Banco de Dados: Eventos - ") + lit(kEventos[k - 1]));
                    !e.ok())
                    return e;
            }
            bits = novo ? (bits | bit) : (bits & ~bit);
        }
        // A Null column is replaced by a number even when no event changed. Otherwise the column
        // is written only if the result differs, which includes the case where just the unused
        // bits were cleared.
        if (nulo || bits != armazenado) {
            a.colunas << coluna;
            a.valores << bits;
        }
        return {};
    }

    ErroBanco atualizar(const QString &tabela, const Atribuicoes &a)
    {
        // Nothing changed, so no statement is sent; sql needs at least one column.
        if (a.colunas.isEmpty())
            return {};
        return m_conexao.executar(a.sql(tabela), a.valores).erro;
    }

    // Inserts every setting of the key, changed or not, with the values converted by paraColuna
    // just as an update would have them.
    ErroBanco inserirFuncao(int n, const DadosFuncao &f)
    {
        const QString tabela = QStringLiteral("Funcoes");
        QStringList colunas { QStringLiteral("COD_FUNCAO") };
        QVariantList valores { n };
        for (const AjusteFuncao &aj : funcao()) {
            colunas << aj.coluna;
            valores << paraColuna(tabela, aj.coluna, aj.valor(f));
        }
        // The 13 settings and COD_FUNCAO make 14 columns, so the first placeholder is followed by
        // 13 repeats of ", ?".
        return m_conexao
            .executar(QStringLiteral("INSERT INTO Funcoes (") + colunas.join(QStringLiteral(", "))
                    + QStringLiteral(") VALUES (?")
                    + QStringLiteral(", ?").repeated(colunas.size() - 1) + QStringLiteral(")"),
                valores)
            .erro;
    }

    // Whether the stored value differs from the new one. A Null on either
    // side is no difference, except for the texts that read Null as empty.
    template<typename Fonte>
    static bool diferente(const Registros &r, const Ajuste<Fonte> &aj, const QVariant &novo)
    {
        const bool nulo = r.nulo(aj.coluna);
        // This test must precede the general Null test below, which would report a Null user
        // replaced by a name as no difference.
        if (aj.nuloVazio)
            return (nulo ? QString() : r.texto(aj.coluna))
                != (novo.isNull() ? QString() : novo.toString());
        if (nulo || novo.isNull())
            return false;
        switch (aj.forma) {
        case Forma::Numero:
            return r.valor(aj.coluna).toLongLong() != novo.toLongLong();
        case Forma::Real:
            // Both sides are narrowed to float, so a value kept in single precision, such as 0.1,
            // does not look changed just because it reads back as a slightly different double.
            return float(r.real(aj.coluna)) != float(novo.toDouble());
        case Forma::SimNao:
            // Also a yes/no kept as text (a number, or True and False).
            return r.booleano(aj.coluna) != novo.toBool();
        case Forma::Texto:
            return r.texto(aj.coluna) != novo.toString();
        }
        // Each Forma returns inside the switch; this covers a value outside the enumeration by
        // treating it as different.
        return true;
    }

    // A value in the form its column takes on this engine: a yes/no or a
    // number kept in a text column is written as its digits.
    QVariant paraColuna(const QString &tabela, const QString &coluna, const QVariant &valor) const
    {
        // Looks the column up in the schema of the connected engine, as the same setting may have
        // another type there. An unknown table or column, or a Null value, passes through
        // unchanged.
        const auto *t = EsquemaAtual::esquema(m_conexao.motor()).tabela(tabela);
        const auto *c = t ? t->coluna(coluna) : nullptr;
        if (!c || valor.isNull())
            return valor;
        switch (c->definicao.tipo) {
        case Tipo::Texto:
        case Tipo::Memo:
            // A bool needs its own case because QVariant would turn it into "true" or "false"
            // rather than a digit.
            if (valor.typeId() == QMetaType::Bool)
                return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            return valor.toString();
        // A number bound for a yes/no column becomes a bool: 0 is false and anything else true.
        case Tipo::SimNao:
            return valor.toBool();
        default:
            return valor;
        }
    }

    // Adds one audit entry and turns the policy's true or false into an ErroBanco. As in
    // credenciais, a failure without a recorded error gets a text of its own, so that callers
    // testing ok() stop the save.
    ErroBanco entrada(const QString &descricao)
    {
        if (m_politica.AddAuditEntry(kTipoEvento, descricao))
            return {};
        ErroBanco e = m_politica.UltimoErro();
        return e.ok() ? ErroBanco::outro(QStringLiteral("the audit entry was not written")) : e;
    }

    // The connection runs the statements here, while the policy object adds the entries and
    // converts the credentials.
    Conexao &m_conexao;
    CSecurityPolicy &m_politica;
    const Configuracao &m_carregada;
    const Configuracao &m_nova;
};

} // namespace

// carregada must be the configuration as it was read before editing, since it decides what counts
// as changed. The returned error is ok only when the transaction was confirmed.
ErroBanco SalvarConfiguracoes(Conexao &conexao, CSecurityPolicy &politica,
    const Configuracao &carregada, const Configuracao &nova)
{
    platform::database::Transacao transacao(conexao);
    // Without an active transaction no step is run, and the caller gets the reason.
    if (!transacao.ativa())
        return transacao.erro();
    Salvamento s(conexao, politica, carregada, nova);
    // The steps are pointers to members run in the order listed. An error returns before
    // confirmar, so the steps already done are left unconfirmed.
    for (auto passo :
        { &Salvamento::configuracoes, &Salvamento::politicaEAuditoria, &Salvamento::credenciais,
            &Salvamento::parametros, &Salvamento::funcoes, &Salvamento::terminais }) {
        if (auto e = (s.*passo)(); !e.ok())
            return e;
    }
    // The result of the confirmation is passed on, so a failure at this last point also reaches
    // the caller as an error.
    return transacao.confirmar();
}

} // namespace modConfig
