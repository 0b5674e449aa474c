/*
 * Fills a Configuracao from five tables and splits file paths into folder and name.
 * CarregarConfiguracoes runs one loader per table, in a fixed order, over the same connection and
 * the same struct, and the first failure ends the load with its reason. The loaders of single-row
 * tables fetch their row through linhaUnica and copy it column by column with a LeitorColunas.
 * Values go straight into the caller's struct, with no working copy in between, so the order of
 * the loaders decides what a failed load has already changed.
 */
#include "modConfig.h"

#include "Conexao.h"

#include <shared/LeitorColunas.h>
#include <shared/modGlobal.h>

#include <optional>

namespace modConfig {

namespace {

using platform::database::Registros;

ResultadoCarga falha(const QString &erro)
{
    return { false, erro };
}

// The first row of a single-row table, read whole.
std::optional<Registros> linhaUnica(
    platform::database::Conexao &conexao, const char *tabela, ResultadoCarga &resultado)
{
    // The table name is joined into the statement because a parameter can stand only for a value.
    // The callers here pass literals.
    Registros r = conexao.consultar(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabela));
    if (!r.ok()) {
        resultado = falha(QString::fromLatin1(tabela) + QStringLiteral(": ") + r.erro().mensagem);
        return std::nullopt;
    }
    // An empty table has no current row to read columns from, so it is reported like a failed
    // query.
    if (r.eof()) {
        resultado = falha(QString::fromLatin1(tabela) + QStringLiteral(": no row"));
        return std::nullopt;
    }
    return r;
}

ResultadoCarga configuracoes(platform::database::Conexao &conexao, Configuracao &c)
{
    ResultadoCarga resultado;
    const auto r = linhaUnica(conexao, "Configuracoes", resultado);
    // linhaUnica has already put the reason into resultado. Before that call resultado reads as a
    // success, since ok starts as true.
    if (!r)
        return resultado;
    LeitorColunas l(*r, "Configuracoes");
    l.inteiro("Comunicacao", c.Comunicacao);
    l.inteiro("NumDigitos", c.NumDigitos);
    l.sim("LiberaSaidaVisita", c.LiberaSaidaVisita);
    l.sim("DesabilitaWebServer", c.DesabilitaWebServer);
    l.inteiro("QtdeTemplatesBio", c.QtdeTemplatesBio);
    // Needs Comunicacao, so that column must be read first: with 0 the value comes from Porta,
    // with 1 or any other value from PortaTCP.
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
        // Stays 0 on a Null, and the loop still runs, so flags left from an earlier load are
        // cleared. A missing column skips the block and leaves the flags as they were.
        qint64 bits = 0;
        if (!l.nulo("GravaEventos"))
            l.inteiro("GravaEventos", bits);
        // Bit 0 is passed over and bit k lands at index k - 1. A stored 10 has bits 1 and 3 set,
        // which turns on indexes 0 and 2 and turns off the rest.
        for (int k = 1; k <= kEventosGravados; ++k)
            c.GravaEventos[k - 1] = (bits & (qint64(1) << k)) != 0;
    }
    l.texto("IPServidorSMTP", c.IPServidorSMTP);
    // A Null port becomes 25, the standard SMTP port, while a missing column leaves the field
    // untouched.
    if (l.existe("PortaServidorSMTP")) {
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
    // The reader is asked for its error once, after the last column, so by then other fields of c
    // may already hold new values.
    return l.ok() ? ResultadoCarga {} : falha(l.erro());
}

ResultadoCarga politica(platform::database::Conexao &conexao, Configuracao &c)
{
    ResultadoCarga resultado;
    const auto r = linhaUnica(conexao, "PoliticaSeguranca", resultado);
    if (!r)
        return resultado;
    LeitorColunas l(*r, "PoliticaSeguranca");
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
    LeitorColunas l(*r, "Auditoria");
    // The columns lack the prefix the fields carry: Login fills AuditoriaLogin. The pointers lead
    // into c itself, so the loop writes directly to the caller's struct.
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

ResultadoCarga parametros(platform::database::Conexao &conexao, Configuracao &c)
{
    Registros r = conexao.consultar(QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"),
        { QStringLiteral("Utiliza500SemDigital") });
    if (!r.ok())
        return falha(QStringLiteral("Parametros: ") + r.erro().mensagem);
    // Set before the test for a row, because a missing parameter is no failure and means 0. A
    // failed query has returned earlier and leaves the field alone.
    c.TamanhoListaSemDigital = 0;
    if (r.eof())
        return {};
    bool convertido = false;
    const qlonglong valor = r.texto(QStringLiteral("Valor")).trimmed().toLongLong(&convertido);
    // Blanks around the number are accepted, so " 2 " gives 2. A Null, an empty text or letters
    // stop the load.
    if (!convertido || r.nulo(QStringLiteral("Valor")))
        return falha(QStringLiteral("Parametros.Valor of Utiliza500SemDigital is no number"));
    // A number outside 0 to 3 counts as 0: 3 stays 3, while 4 and -1 become 0. The range is tested
    // before the cast, otherwise 65537 would wrap to 1 in a qint16.
    c.TamanhoListaSemDigital = valor > 3 || valor < 0 ? 0 : static_cast<qint16>(valor);
    return {};
}

ResultadoCarga funcoes(platform::database::Conexao &conexao, Configuracao &c)
{
    // Keys without a row must end up disabled and blank instead of keeping an earlier load's
    // values. This comes before the query, so a failed query leaves them all blank too.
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
        QString erro;
        const auto codigo = DadosFuncao::LerCodigo(r, &erro);
        // The code must be accepted before it serves as an index; the || keeps the array from
        // being touched when LerCodigo gives none. Either call leaves its reason in erro.
        if (!codigo || !c.Funcoes[static_cast<std::size_t>(*codigo)].Ler(r, &erro))
            return falha(erro);
    }
    return {};
}

} // namespace

ResultadoCarga CarregarConfiguracoes(platform::database::Conexao &conexao, Configuracao &config)
{
    // The loaders share one signature, which lets the list hold them as function pointers. If
    // politica fails, the values of configuracoes are already in config and the last three loaders
    // do not run.
    for (auto carga : { configuracoes, politica, auditoria, parametros, funcoes }) {
        ResultadoCarga r = carga(conexao, config);
        if (!r.ok)
            return r;
    }
    return {};
}

namespace {

qsizetype ultimoSeparador(const QString &caminho)
{
    // Searched from the end, so the last separator of any of the three kinds wins, also in a path
    // that mixes them.
    for (qsizetype i = caminho.size() - 1; i >= 0; --i) {
        const QChar c = caminho.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return i;
    }
    return 0;
}

} // namespace

QString ObterDiretorio(const QString &caminho)
{
    if (caminho.isEmpty())
        return modGlobal::CaminhoAplicacao();
    // The + 1 keeps the separator with the folder. In "C:\dados\a.txt" the last one is at index 8,
    // so the folder is the first 9 characters, "C:\dados\", and ObterNomeArquivo starts at index 9
    // with "a.txt".
    return caminho.left(ultimoSeparador(caminho) + 1);
}

QString ObterNomeArquivo(const QString &caminho)
{
    if (caminho.isEmpty())
        return {};
    return caminho.mid(ultimoSeparador(caminho) + 1);
}

} // namespace modConfig
