// What a biometric terminal keeps beside its users: the list of cards that
// pass without a fingerprint (Cartoes.SemDigital), sent whole whenever one of
// them changed, and the block of biometric settings of the terminal (columns
// of Zarvos), sent when the terminal is configured.
#include "terminal/CZarvo.h"

#include "IBiometriaVestrel.h"
#include "biometria/modListaSemDigital.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>
#include <Dialeto.h>
#include <Registros.h>

#include <array>

using platform::database::Registros;

namespace {

constexpr int TamanhoAjustes = 16;

// A settings column: its name and the byte it takes when NULL.
struct ColunaAjuste
{
    const char *nome;
    quint8 padrao;
};

// Technologies 6 or less, in block order (indices 0 to 12).
constexpr std::array<ColunaAjuste, 13> ColunasNitgen { { { "GanhoBio", 2 }, { "BrilhoBio", 40 },
    { "ContrasteBio", 20 }, { "SegurancaIdentBio", 8 }, { "SegurancaVerifBio", 5 },
    { "QualidadeRegistroBio", 40 }, { "QualidadeVerifBio", 30 }, { "FiltroBio", 0 },
    { "CapturaBio", 0 }, { "NumCapturasBio", 5 }, { "TempoCaptura", 5 },
    { "TimeoutIdentificacao", 70 }, { "NivelLFD", 0 } } };
constexpr std::array<ColunaAjuste, 3> ColunasLM { { { "SegurancaIdentBioLM", 5 },
    { "SegurancaVerificacaoLM", 5 }, { "DigitalLatenteLM", 0 } } };
constexpr std::array<ColunaAjuste, 3> ColunasLC { { { "SegurancaIdentBioLC", 3 },
    { "TimeoutIdentificacaoLC", 5 }, { "DedoDuplicado", 0 } } };

void registrar(quint8 numero, const QString &texto)
{
    RegistroDebug::Gravar(QStringLiteral("Zarvo %1: %2").arg(numero).arg(texto));
}

// Fills the block from the columns given, each NULL (or the whole row
// missing) taking its fallback. False, with the reason, for a value that is
// no byte: a wrapped value would set the board to something nobody chose.
template<std::size_t N>
bool preencher(QByteArray &bloco, const Registros &r, const std::array<ColunaAjuste, N> &colunas,
    QString *motivo)
{
    for (std::size_t i = 0; i < N; ++i) {
        const QString nome = QString::fromLatin1(colunas[i].nome);
        if (r.vazio() || r.nulo(nome)) {
            bloco[qsizetype(i)] = char(colunas[i].padrao);
            continue;
        }
        const qint64 v = r.inteiro(nome);
        if (v < 0 || v > 255) {
            if (motivo)
                *motivo
                    = QStringLiteral("biometric setting %1 = %2 is no byte value").arg(nome).arg(v);
            return false;
        }
        bloco[qsizetype(i)] = char(v);
    }
    return true;
}

} // namespace

bool CZarvo::ListaSemDigitalFoiAtualizada()
{
    const Registros r = conexao().consultar(platform::database::Dialeto::comLimite(
        QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE SemDigital > 0 AND "
                       "EnviadoListaSemDigital = 0"),
        1));
    if (!r.ok()) {
        registrar(m_Configuracao.Numero,
            QStringLiteral("no-finger list check failed: %1").arg(r.erro().mensagem));
        return false;
    }
    return !r.vazio();
}

CZarvo::ListaSemDigitalMontada CZarvo::MontarListaSemDigital()
{
    const modListaSemDigital::Formato formato
        = modListaSemDigital::FormatoDoTerminal(m_Biometria.BioPossuiListaExtendida8000SemDigital,
            m_Biometria.BioPossuiListaExtendida1000SemDigital,
            m_Biometria.BioPossuiListaExtendidaSemDigital, m_Biometria.VersaoSuperior,
            m_Configuracao.EquipamentoBiometria);
    ListaSemDigitalMontada m;
    m.comando = formato.comando;
    m.tamanho = formato.tamanho;
    m.digitos = formato.digitosEntrada();
    // Ordered here, not by a cast in SQL: a code that is no number would make
    // the cast fail on PostgreSQL and lose the whole list.
    Registros r = conexao().consultar(
        QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE SemDigital = ?"), { 1 });
    if (!r.ok()) {
        m.erro = r.erro();
        return m;
    }
    std::vector<QString> codigos;
    for (r.primeiro(); !r.eof(); r.proximo())
        codigos.push_back(r.texto(QStringLiteral("CodigoDeBarras")));
    modListaSemDigital::OrdenarPorValor(codigos);
    std::vector<QByteArray> entradas;
    for (const QString &codigo : codigos) {
        // A code wider than the entry would shift every entry after it.
        if (auto e = modListaSemDigital::Entrada(codigo, formato.bytesEntrada))
            entradas.push_back(*e);
        else
            m.recusados << codigo;
    }
    m.lista = modListaSemDigital::Montar(formato, entradas);
    return m;
}

bool CZarvo::EnviarListaUsuariosBioSemDigital()
{
    ListaSemDigitalMontada m = MontarListaSemDigital();
    bool enviada = false;
    if (!m.erro.ok()) {
        registrar(m_Configuracao.Numero,
            QStringLiteral("no-finger list not read: %1").arg(m.erro.mensagem));
    } else {
        for (const QString &codigo : m.recusados)
            registrar(m_Configuracao.Numero,
                QStringLiteral(
                    "card code \"%1\" left out of the no-finger list: no number of up to %2 "
                    "digits")
                    .arg(codigo)
                    .arg(m.digitos));
        enviada = ZarvoEnvia(m.lista, m.comando, m.tamanho);
    }
    if (enviada) {
        // The list is whole at every send: what it held is sent, the cards
        // taken off it are back to normal. A failure here only means the
        // list goes out again at the next check.
        const auto marcar = [this](const QString &sql, const QVariantList &valores) {
            const auto e = conexao().executar(sql, valores);
            if (!e.ok())
                registrar(m_Configuracao.Numero,
                    QStringLiteral("no-finger list sent, cards not marked: %1")
                        .arg(e.erro.mensagem));
        };
        marcar(QStringLiteral("UPDATE Cartoes SET EnviadoListaSemDigital = ? WHERE SemDigital > ?"),
            { 1, 0 });
        marcar(QStringLiteral("UPDATE Cartoes SET SemDigital = ?, EnviadoListaSemDigital = ? WHERE "
                              "SemDigital = ?"),
            { 0, 0, 2 });
    }
    m_Biometria.AtualizouListaSemDigital = true;
    return enviada;
}

std::optional<QByteArray> CZarvo::BlocoAjustesBiometricos(QString *motivo)
{
    const Registros r = conexao().consultar(
        QStringLiteral(
            "SELECT GanhoBio, BrilhoBio, ContrasteBio, SegurancaIdentBio, SegurancaVerifBio, "
            "QualidadeRegistroBio, QualidadeVerifBio, FiltroBio, CapturaBio, NumCapturasBio, "
            "TempoCaptura, "
            "TimeoutIdentificacao, NivelLFD, SegurancaIdentBioLC, TimeoutIdentificacaoLC, "
            "DedoDuplicado, "
            "SegurancaIdentBioLM, SegurancaVerificacaoLM, DigitalLatenteLM FROM Zarvos WHERE "
            "Numero = ?"),
        { int(m_Configuracao.Numero) });
    if (!r.ok()) {
        if (motivo)
            *motivo = r.erro().mensagem;
        return std::nullopt;
    }
    QByteArray bloco(TamanhoAjustes, '\0');
    const bool semAjustes = r.vazio() || r.nulo(QStringLiteral("GanhoBio"));
    bool ok = true;
    if (m_Configuracao.EquipamentoBiometria <= 6) {
        // Without settings the whole row takes the fallbacks.
        ok = preencher(bloco, semAjustes ? Registros() : r, ColunasNitgen, motivo);
    } else if (m_Configuracao.EquipamentoBiometria == 8) {
        ok = preencher(bloco, r, ColunasLM, motivo);
    } else if (semAjustes) {
        if (motivo)
            *motivo = QStringLiteral("the LC reader has no biometric settings");
        return std::nullopt;
    } else {
        ok = preencher(bloco, r, ColunasLC, motivo);
    }
    return ok ? std::optional<QByteArray>(bloco) : std::nullopt;
}

bool CZarvo::EnviaConfigBiometrica()
{
    if (!ligacaoLevaPacotesBio())
        return false;
    const std::optional<QByteArray> bloco = BlocoAjustesBiometricos(&m_Biometria.UltimoErroBio);
    if (!bloco)
        return false;
    // Copies: the request under way keeps its command codes.
    quint8 comando = m_Biometria.RequisicaoAtual, comandoResposta = m_Biometria.ComandoResposta;
    qint32 modelo = 0;
    DefinirComunicacaoBio(comando, comandoResposta, modelo);
    try {
        if (!m_Biometria.InterfaceBio)
            throw ErroBiometria("no biometric packet builder");
        // The builder names the command: built first, then sent under it.
        const QByteArray pacote
            = m_Biometria.InterfaceBio->MontarAjustesBiometricos(modelo, *bloco, comando);
        return EnviarPacoteBio(pacote, comando);
    } catch (const ErroBiometria &erro) {
        m_Biometria.UltimoErroBio = QString::fromUtf8(erro.what());
        return false;
    }
}
