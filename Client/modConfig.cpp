/*
 * Loads the program's settings from the database into one Configuracao and splits file paths into
 * folder and name. CarregarConfiguracoes runs one loader per table and stops at the first that
 * fails. The loaders read columns through Leitor, which checks each value against the type of its
 * setting and keeps the first error, so a loader can list its columns without testing each and
 * look at the result once at the end. Values are written straight into the Configuracao, so after
 * a failure it holds what was read up to that point.
 */
#include "modConfig.h"

#include "Conexao.h"

#include <shared/modGlobal.h>

#include <limits>
#include <optional>

namespace modConfig {

namespace {

using platform::database::Registros;

// Reads the columns of one row, each into its setting's type; the first
// value that does not fit stops the reading and names the column.
class Leitor
{
public:
    // Keeps a reference to the records, not a copy: they must outlive the reader, and it reads
    // whichever row they stand on.
    Leitor(const Registros &r, const char *tabela)
        : m_r(r)
        , m_tabela(QString::fromLatin1(tabela))
    { }

    // An empty message means no error so far; there is no separate flag.
    bool ok() const { return m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

    // Columns without a rule for Null must hold a value.
    bool sim(const char *coluna, bool &destino)
    {
        if (const auto v = valor(coluna))
            destino = m_r.booleano(QString::fromLatin1(coluna));
        return ok();
    }

    // The value is read as 64 bits and compared with the limits of T before it is narrowed. For a
    // qint16 setting, 40000 is above 32767 and is reported as out of range instead of wrapping to
    // a negative number. The setting is left untouched on failure.
    template<typename T> bool inteiro(const char *coluna, T &destino)
    {
        const auto v = valor(coluna);
        if (!v)
            return false;
        bool convertido = false;
        const qlonglong n = v->toLongLong(&convertido);
        if (!convertido || n < qlonglong(std::numeric_limits<T>::min())
            || n > qlonglong(std::numeric_limits<T>::max()))
            return falhar(coluna, QStringLiteral("value \"%1\" out of range").arg(v->toString()));
        destino = static_cast<T>(n);
        return true;
    }

    // Converted as a double and then narrowed to float, so digits beyond a float's precision are
    // lost. Only text that is no number is refused; there is no range check.
    bool real(const char *coluna, float &destino)
    {
        const auto v = valor(coluna);
        if (!v)
            return false;
        bool convertido = false;
        const double d = v->toDouble(&convertido);
        if (!convertido)
            return falhar(coluna, QStringLiteral("value \"%1\" is no number").arg(v->toString()));
        destino = static_cast<float>(d);
        return true;
    }

    // A text whose Null reads as empty.
    bool texto(const char *coluna, QString &destino)
    {
        // Does not go through valor(), which would report Null as an error.
        const QString nome = QString::fromLatin1(coluna);
        if (!existe(coluna))
            return false;
        destino = m_r.nulo(nome) ? QString() : m_r.texto(nome);
        return true;
    }

    // Each read passes through here, directly or through valor(). Once an error is kept it returns
    // false at once, which turns the remaining reads of the loader into no-ops.
    bool existe(const char *coluna)
    {
        if (!ok())
            return false;
        if (m_r.indiceCampo(QString::fromLatin1(coluna)) < 0)
            return falhar(coluna, QStringLiteral("no such column"));
        return true;
    }

    // Does not check that the column exists, so existe() has to come first.
    bool nulo(const char *coluna) const { return m_r.nulo(QString::fromLatin1(coluna)); }

    // Keeps only the first error, in the form "Configuracoes.Porta: Null". It returns false in
    // each case, so a caller can report and leave in one statement.
    bool falhar(const char *coluna, const QString &motivo)
    {
        if (ok())
            m_erro = m_tabela + QLatin1Char('.') + QString::fromLatin1(coluna)
                + QStringLiteral(": ") + motivo;
        return false;
    }

private:
    // Gives the value of a column that must be filled. A missing column and a Null both leave an
    // error and return nothing.
    std::optional<QVariant> valor(const char *coluna)
    {
        if (!existe(coluna))
            return std::nullopt;
        if (nulo(coluna)) {
            falhar(coluna, QStringLiteral("Null"));
            return std::nullopt;
        }
        return m_r.valor(QString::fromLatin1(coluna));
    }

    const Registros &m_r;
    QString m_tabela;
    QString m_erro;
};

ResultadoCarga falha(const QString &erro)
{
    return { false, erro };
}

// The first row of a single-row table, read whole.
std::optional<Registros> linhaUnica(
    platform::database::Conexao &conexao, const char *tabela, ResultadoCarga &resultado)
{
    // The table name is joined into the SQL because a name cannot be a bound parameter; the
    // callers pass literals from this code.
    Registros r = conexao.consultar(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabela));
    if (!r.ok()) {
        resultado = falha(QString::fromLatin1(tabela) + QStringLiteral(": ") + r.erro().mensagem);
        return std::nullopt;
    }
    // An empty table is a failure: the settings have no defaults to fall back on here.
    if (r.eof()) {
        resultado = falha(QString::fromLatin1(tabela) + QStringLiteral(": no row"));
        return std::nullopt;
    }
    return r;
}

// The reads are not tested one by one. After the first bad column the others do nothing, and the
// last line turns the kept error into the result.
ResultadoCarga configuracoes(platform::database::Conexao &conexao, Configuracao &c)
{
    ResultadoCarga resultado;
    const auto r = linhaUnica(conexao, "Configuracoes", resultado);
    if (!r)
        return resultado;
    Leitor l(*r, "Configuracoes");
    l.inteiro("Comunicacao", c.Comunicacao);
    l.inteiro("NumDigitos", c.NumDigitos);
    l.sim("LiberaSaidaVisita", c.LiberaSaidaVisita);
    l.sim("DesabilitaWebServer", c.DesabilitaWebServer);
    l.inteiro("QtdeTemplatesBio", c.QtdeTemplatesBio);
    // Comunicacao picks the column: 0 reads Porta, another value reads PortaTCP, both into the
    // same setting. It therefore has to be read before this line.
    l.inteiro(c.Comunicacao != 0 ? "PortaTCP" : "Porta", c.Porta);
    l.inteiro("ListaOffline", c.ListaOffline);
    l.real("EtiqMargemSuperior", c.EtiqMargemSuperior);
    l.real("EtiqMargemEsquerda", c.EtiqMargemEsquerda);
    l.real("EtiqLargura", c.EtiqLargura);
    l.real("EtiqAltura", c.EtiqAltura);
    l.inteiro("EtiqLinhas", c.EtiqLinhas);
    l.inteiro("EtiqColunas", c.EtiqColunas);
    l.real("EtiqDistanciaColunas", c.EtiqDistanciaColunas);
    l.real("EtiqDistanciaLinhas", c.EtiqDistanciaLinhas);
    l.inteiro("EtiqTamanhoPapel", c.EtiqTamanhoPapel);
    l.real("EtiqAlturaFolha", c.EtiqAlturaFolha);
    l.real("EtiqLarguraFolha", c.EtiqLarguraFolha);
    l.sim("EtiqFoto", c.EtiqFoto);
    l.sim("EtiqCodBarras", c.EtiqCodBarras);
    // A Null GravaEventos records no event kind.
    if (l.existe("GravaEventos")) {
        qint64 bits = 0;
        // The Null is caught before inteiro(), which would report it as an error; bits then stays
        // 0.
        if (!l.nulo("GravaEventos"))
            l.inteiro("GravaEventos", bits);
        // Event kind k is bit k and goes into entry k - 1; bit 0 is not used. A value of 6 (binary
        // 110) switches on kinds 1 and 2, entries 0 and 1. The 1 is shifted as a 64-bit number to
        // match the width of bits.
        for (int k = 1; k <= kEventosGravados; ++k)
            c.GravaEventos[k - 1] = (bits & (qint64(1) << k)) != 0;
    }
    l.texto("IPServidorSMTP", c.IPServidorSMTP);
    if (l.existe("PortaServidorSMTP")) {
        // A Null means the standard SMTP port, 25. A missing column is still an error, kept by
        // existe() above.
        if (l.nulo("PortaServidorSMTP"))
            c.PortaServidorSMTP = 25;
        else
            l.inteiro("PortaServidorSMTP", c.PortaServidorSMTP);
    }
    l.texto("UserSMTP", c.UserSMTP);
    l.texto("PassSMTP", c.PassSMTP);
    l.sim("HabilitarCadastroDigitaisBio", c.HabilitarCadastroDigitaisBio);
    l.sim("HabilitarRelogioSegundos", c.HabilitarRelogioSegundos);
    l.inteiro("IntervaloBuscaTemplate", c.IntervaloBuscaTemplate);
    l.sim("SobrescreverDigitaisBio", c.SobrescreverDigitaisBio);
    l.inteiro("TempoEsperaAutorizacao", c.TempoEsperaAutorizacao);
    l.sim("ControlarMarcacaoPorMinuto", c.ControlarMarcacaoPorMinuto);
    l.sim("MonitorarGiroCatraca", c.MonitorarGiroCatraca);
    l.sim("IDExportacaoVazio", c.IDExportacaoVazio);
    l.sim("PermissaoEntrada", c.PermissaoEntrada);
    return l.ok() ? ResultadoCarga {} : falha(l.erro());
}

// Works as configuracoes does, but here no column has a rule for Null, so a single Null fails the
// load.
ResultadoCarga politica(platform::database::Conexao &conexao, Configuracao &c)
{
    ResultadoCarga resultado;
    const auto r = linhaUnica(conexao, "PoliticaSeguranca", resultado);
    if (!r)
        return resultado;
    Leitor l(*r, "PoliticaSeguranca");
    l.inteiro("CompMinDigitSenha", c.CompMinDigitSenha);
    l.sim("HabComplexidadeSenha", c.HabComplexidadeSenha);
    l.inteiro("PeriodoTrocaSenha", c.PeriodoTrocaSenha);
    l.inteiro("NaoPermitirNSenhas", c.NaoPermitirNSenhas);
    l.inteiro("BloqueioAposNMalSucedidas", c.BloqueioAposNMalSucedidas);
    l.sim("HabilitarCriptoSenhaLogin", c.HabilitarCriptoSenhaLogin);
    l.sim("PedirSenhaLoginMon", c.PedirSenhaLoginMon);
    l.sim("OperadorLiberaPorta", c.OperadorLiberaPorta);
    l.sim("GerarMarcacao", c.GerarMarcacao);
    return l.ok() ? ResultadoCarga {} : falha(l.erro());
}

ResultadoCarga auditoria(platform::database::Conexao &conexao, Configuracao &c)
{
    ResultadoCarga resultado;
    const auto r = linhaUnica(conexao, "Auditoria", resultado);
    if (!r)
        return resultado;
    Leitor l(*r, "Auditoria");
    // Pairs each column with the setting it fills. To audit a further area, add a line here and
    // the column in the table; without the column the load fails.
    const std::pair<const char *, bool *> areas[] = {
        { "Login", &c.AuditoriaLogin },
        { "Logoff", &c.AuditoriaLogoff },
        { "AltPerfil", &c.AuditoriaAltPerfil },
        { "AltZonaTempo", &c.AuditoriaAltZonaTempo },
        { "AltLocaisAcesso", &c.AuditoriaAltLocaisAcesso },
        { "AltCadZarvos", &c.AuditoriaAltCadZarvos },
        { "AltCadFunc", &c.AuditoriaAltCadFunc },
        { "AltCadVisit", &c.AuditoriaAltCadVisit },
        { "LibAcessoMon", &c.AuditoriaLibAcessoMon },
        { "BloqLogin", &c.AuditoriaBloqLogin },
        { "Marcacoes", &c.AuditoriaMarcacoes },
        { "UsuarioBIO", &c.AuditoriaUsuarioBIO },
        { "AltCartoes", &c.AuditoriaAltCartoes },
        { "AltFeriados", &c.AuditoriaAltFeriados },
        { "AcessoNegado", &c.AuditoriaAcessoNegado },
    };
    for (const auto &[coluna, destino] : areas)
        l.sim(coluna, *destino);
    return l.ok() ? ResultadoCarga {} : falha(l.erro());
}

// Reads one named parameter. A missing row is accepted and means 0, while a row whose value is
// Null or no number is an error.
ResultadoCarga parametros(platform::database::Conexao &conexao, Configuracao &c)
{
    Registros r = conexao.consultar(QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"),
        { QStringLiteral("Utiliza500SemDigital") });
    if (!r.ok())
        return falha(QStringLiteral("Parametros: ") + r.erro().mensagem);
    // Set before the row is looked for, so that a value from an earlier load does not remain when
    // there is none.
    c.TamanhoListaSemDigital = 0;
    if (r.eof())
        return {};
    bool convertido = false;
    const qlonglong valor = r.texto(QStringLiteral("Valor")).trimmed().toLongLong(&convertido);
    if (!convertido || r.nulo(QStringLiteral("Valor")))
        return falha(QStringLiteral("Parametros.Valor of Utiliza500SemDigital is no number"));
    // Only 0 to 3 are kept, and anything else counts as 0: " 2 " gives 2 after trimming, while 5
    // and -1 give 0. The check comes before the cast, so a large number cannot wrap into the
    // range.
    c.TamanhoListaSemDigital = valor > 3 || valor < 0 ? 0 : static_cast<qint16>(valor);
    return {};
}

ResultadoCarga funcoes(platform::database::Conexao &conexao, Configuracao &c)
{
    // Cleared first because the table need not have a row for each function: one without a row
    // ends up disabled, with empty lines and a time of 0.
    for (DadosFuncao &f : c.Funcoes) {
        f.Habilitada = false;
        f.Linha1.clear();
        f.Linha2.clear();
        f.Tempo = 0;
    }
    Registros r = conexao.consultar(QStringLiteral("SELECT * FROM Funcoes ORDER BY COD_FUNCAO"));
    if (!r.ok())
        return falha(QStringLiteral("Funcoes: ") + r.erro().mensagem);
    for (; !r.eof(); r.proximo()) {
        // A new reader for each row. It reads through the reference to r, so it sees the row that
        // the loop has just reached.
        Leitor l(r, "Funcoes");
        // The code is read and checked ahead of the other columns, as it decides which entry they
        // go to.
        qint32 codigo = -1;
        if (!l.inteiro("COD_FUNCAO", codigo))
            return falha(l.erro());
        // The code is used directly as the index, so code 3 fills the fourth entry. The range is
        // tested while the number is still signed: cast to size_t, -1 would become a huge index.
        if (codigo < 0 || codigo >= kFuncoes)
            return falha(QStringLiteral("Funcoes.COD_FUNCAO %1 outside 0 to 9").arg(codigo));
        DadosFuncao &f = c.Funcoes[static_cast<std::size_t>(codigo)];
        l.sim("Habilitada", f.Habilitada);
        l.sim("PermitirVisitantes", f.PermitirVisitantes);
        l.texto("Linha1", f.Linha1);
        l.texto("Linha2", f.Linha2);
        l.inteiro("Tempo", f.Tempo);
        l.sim("AcionaPorta1", f.AcionaPorta1);
        l.sim("AcionaPorta2", f.AcionaPorta2);
        l.sim("ConsultaZona", f.ConsultaZona);
        l.sim("ConsultaAntipassback", f.ConsultaAntipassback);
        l.sim("ConsultaRota", f.ConsultaRota);
        l.sim("ConsultaNumeroEntradas", f.ConsultaNumeroEntradas);
        l.inteiro("LiberaCatraca", f.LiberaCatraca);
        l.sim("FazVerificacaoBiometrica", f.FazVerificacaoBiometrica);
        // Checked for each row, since the reader and its error are gone when the loop moves on.
        if (!l.ok())
            return falha(l.erro());
    }
    return {};
}

} // namespace

// The loaders share one signature, which lets them be run from a list in this order. The first
// failure is returned as it is, and the tables after it are not read.
ResultadoCarga CarregarConfiguracoes(platform::database::Conexao &conexao, Configuracao &config)
{
    for (auto carga : { configuracoes, politica, auditoria, parametros, funcoes }) {
        ResultadoCarga r = carga(conexao, config);
        if (!r.ok)
            return r;
    }
    return {};
}

namespace {

// Searches from the end and accepts both kinds of slash and the drive colon, so "C:a.db" is split
// after the colon, at index 1.
qsizetype ultimoSeparador(const QString &caminho)
{
    for (qsizetype i = caminho.size() - 1; i >= 0; --i) {
        const QChar c = caminho.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return i;
    }
    return 0;
}

} // namespace

// The separator stays with the folder: in "C:\dados\a.db" the last one is at index 8, so the first
// 9 characters, "C:\dados\", are returned. An empty path gives the application's own path instead.
QString ObterDiretorio(const QString &caminho)
{
    if (caminho.isEmpty())
        return modGlobal::CaminhoAplicacao();
    return caminho.left(ultimoSeparador(caminho) + 1);
}

// Takes what follows the same separator, "a.db" in that example, so folder and name joined give
// the path back. An empty path has no name and returns empty, with no fallback to the
// application's path.
QString ObterNomeArquivo(const QString &caminho)
{
    if (caminho.isEmpty())
        return {};
    return caminho.mid(ultimoSeparador(caminho) + 1);
}

} // namespace modConfig
