/*
 * Loads three sets of start-up data from the database into the engine's context: event types,
 * function keys and mail server settings. Each loader runs one query of its own and needs neither
 * of the others to have run. The event types join a constant table with texts from
 * modInternacional and one bit mask from the database. Loaders write into the context as they
 * read, so one that stops midway leaves the entries before it already changed. Every stop goes
 * through the same helper, which logs it and hands the error back.
 */
#include "motor/CargaTabelas.h"

#include "modInternacional.h"
#include "motor/ContextoMotor.h"

#include <shared/LeitorColunas.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCargaTabelas, "portaris.mon.tabelas")

using platform::database::Registros;

namespace modGlobal {

namespace {

// Colours keep red in the lowest byte and blue in the third: 16711680 is 255 * 65536, pure blue.
constexpr qint32 kVermelho = 255;
constexpr qint32 kAzul = 16711680;
constexpr qint32 kVerde = 32768;
constexpr qint32 kVermelhoEscuro = 64;
constexpr qint32 kPreto = 0;
constexpr int kNunca = -1;

// One row per event type, found at type - 1, so the order of rows is the numbering. Types may
// share a bit and are then switched together: 12 and 22 both use bit 5.
struct DefinicaoTipoEvento
{
    qint32 idTexto;
    qint32 imagem;
    qint32 cor;
    qint32 lista;
    int bit; // of Configuracoes.GravaEventos; kNunca: never recorded
};

// Types 1 to 36 in order.
constexpr DefinicaoTipoEvento kDefinicoes[kTiposEventos] = {
    { 2212, 1, kVermelho, 0, 10 },
    { 2213, 2, kVermelho, 0, 14 },
    { 2214, 3, kAzul, 1, 1 },
    { 2215, 4, kVerde, 1, 4 },
    { 2216, 5, kPreto, 1, 8 },
    { 2217, 6, kPreto, 1, 9 },
    { 2218, 7, kVermelho, 1, 2 },
    { 2219, 8, kPreto, 1, kNunca },
    { 2220, 9, kVermelhoEscuro, 1, 12 },
    { 2221, 10, kVermelhoEscuro, 1, kNunca },
    { 2222, 7, kVermelho, 1, 3 },
    { 2223, 7, kVermelho, 1, 5 },
    { 2224, 9, kVermelhoEscuro, 1, 11 },
    { 2225, 0, kPreto, 1, 13 },
    { 2226, 11, kPreto, 1, 7 },
    { 2227, 12, kVermelho, 1, kNunca },
    { 2228, 0, kVermelhoEscuro, 1, kNunca },
    { 2229, 0, kVermelhoEscuro, 1, kNunca },
    { 2230, 0, kVermelho, 1, kNunca },
    { 2231, 11, kPreto, 1, kNunca },
    { 2232, 7, kVermelho, 1, 6 },
    { 2234, 7, kVermelho, 1, 5 },
    { 2220, 9, kVermelhoEscuro, 1, 12 },
    { 2236, 9, kVermelhoEscuro, 1, 15 },
    { 3610, 0, kVermelho, 1, kNunca },
    { 3611, 0, kVermelho, 1, kNunca },
    { 3614, 0, kVermelho, 1, kNunca },
    { 3616, 0, kVermelho, 1, kNunca },
    { 3626, 0, kVermelho, 0, 16 },
    { 3627, 0, kPreto, 0, 17 },
    { 3628, 0, kPreto, 0, 19 },
    { 3631, 0, kVermelho, 0, 18 },
    { 3630, 0, kPreto, 0, 21 },
    { 3629, 0, kVermelho, 0, 20 },
    { 3632, 0, kVermelho, 1, kNunca },
    { 3639, 9, kVermelhoEscuro, 1, 11 },
};

// The name of the load goes only to the log; the caller gets the error text alone.
ResultadoCarga falha(const char *carga, const QString &erro)
{
    qCWarning(lcCargaTabelas).noquote() << carga << "stopped:" << erro;
    return { false, erro };
}

// A display line of exactly 16 characters.
QString linhaDisplay(const QString &linha)
{
    // Cuts first, then pads: "ABC" gains 13 spaces, and an empty line becomes 16 spaces.
    return linha.left(16).leftJustified(16, QLatin1Char(' '));
}

} // namespace

ResultadoCarga CarregarTiposEventos(ContextoMotor &contexto)
{
    const Registros r
        = contexto.Conexao().consultar(QStringLiteral("SELECT GravaEventos FROM Configuracoes"));
    if (!r.ok())
        return falha("event types", r.erro().mensagem);
    // Types count from 1, so slot 0 of the context's table is not touched here.
    for (int tipo = 1; tipo <= kTiposEventos; ++tipo) {
        const DefinicaoTipoEvento &d = kDefinicoes[tipo - 1];
        TipoEvento &t = contexto.TiposEventos[tipo];
        t.Imagem = d.imagem;
        t.Cor = d.cor;
        const auto texto = modInternacional::TentarCarregarTexto(d.idTexto);
        if (!texto)
            return falha("event types", QStringLiteral("no text %1").arg(d.idTexto));
        t.Descricao = *texto;
        t.Lista = d.lista;
        // Must come before the shift below: kNunca is -1, which is no valid shift count.
        if (d.bit == kNunca) {
            t.Gravar = false;
            continue;
        }
        LeitorColunas l(r, "Configuracoes");
        qint32 bits = 0;
        if (!l.inteiro("GravaEventos", bits))
            return falha("event types", l.erro());
        // With GravaEventos at 1026 (1024 + 2), type 1 (bit 10) and type 3 (bit 1) are recorded,
        // while type 2 (bit 14) is not.
        const qint64 mascara = qint64(1) << d.bit;
        t.Gravar = (bits & mascara) == mascara;
    }
    return {};
}

ResultadoCarga CarregarFuncoes(ContextoMotor &contexto)
{
    Registros r
        = contexto.Conexao().consultar(QStringLiteral("SELECT * FROM Funcoes ORDER BY COD_FUNCAO"));
    if (!r.ok())
        return falha("function keys", r.erro().mensagem);
    for (r.primeiro(); !r.eof(); r.proximo()) {
        QString erro;
        const auto i = DadosFuncao::LerCodigo(r, &erro);
        if (!i)
            return falha("function keys", erro);
        // The row's code picks the slot, not its position: codes 1 and 4 fill slots 1 and 4, and
        // slots without a row keep what they had.
        DadosFuncao &f = contexto.Funcoes[static_cast<size_t>(*i)];
        const bool lida = f.Ler(r, &erro);
        // Also the lines of a row that stopped the reading: they were read
        // before what stopped it.
        f.Linha1 = linhaDisplay(f.Linha1);
        f.Linha2 = linhaDisplay(f.Linha2);
        if (!lida)
            return falha("function keys", erro);
    }
    return {};
}

ResultadoCarga CarregarConfiguracaoSMTP(ContextoMotor &contexto)
{
    const Registros r = contexto.Conexao().consultar(QStringLiteral(
        "SELECT IPServidorSMTP, PortaServidorSMTP, UserSMTP, PassSMTP FROM Configuracoes"));
    if (!r.ok())
        return falha("SMTP settings", r.erro().mensagem);
    // No row counts as a successful load and leaves the four settings as they were, unlike a row
    // with Null columns, which overwrites them.
    if (r.eof())
        return {};
    contexto.IPServidorSMTP = r.texto(QStringLiteral("IPServidorSMTP"));
    contexto.PortaServidorSMTP = r.nulo(QStringLiteral("PortaServidorSMTP"))
        ? 0
        : static_cast<qint32>(r.inteiro(QStringLiteral("PortaServidorSMTP")));
    contexto.UserSMTP = r.texto(QStringLiteral("UserSMTP"));
    contexto.PassSMTP = r.texto(QStringLiteral("PassSMTP"));
    return {};
}

} // namespace modGlobal
