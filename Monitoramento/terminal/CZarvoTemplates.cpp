// The template job of a biometric terminal: the next queued row, the
// inclusion packet, the board's verdict, the removal of a user and the row
// deleted once handled. The polling engine runs the job's steps.
#include "terminal/CZarvo.h"

#include "IBiometriaVestrel.h"
#include "InterfaceBioVestrel.h"
#include "comum/RegistroDebug.h"
#include "comum/modGlobal.h"
#include "comum/modGlobalTemplates.h"
#include "terminal/ContextoTerminal.h"
#include "terminal/modTemplatesZarvo.h"

#include <modPortarisClientGlobal.h>

#include <Conexao.h>
#include <Registros.h>

using platform::database::Registros;

namespace {

constexpr quint8 ComandoBioAntigo = 120;
constexpr int TamanhoBioAntigo = 17;
constexpr quint8 RequisicaoExcluiUsuario = 21;
constexpr quint8 RegistroVeredito = 13;
constexpr qsizetype TamanhoRegistroVeredito = 22;

std::optional<QByteArray> binario(const Registros &r, const QString &campo)
{
    if (r.nulo(campo))
        return std::nullopt;
    return r.valor(campo).toByteArray();
}

bool numerico(const QString &texto, qint64 *valor = nullptr)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (valor)
        *valor = v;
    return ok;
}

} // namespace

QString CZarvo::NomeTabelaTemplates() const
{
    return modTemplatesZarvo::NomeTabelaTemplates(m_Configuracao.EquipamentoBiometria);
}

void CZarvo::DefinirComunicacaoBio(quint8 &comando, quint8 &comandoResposta, qint32 &modelo) const
{
    const QString m = m_contexto.Conhecidos().ModeloBio(m_Configuracao.Numero & 0xFF);
    qint64 numeroModelo = 0;
    if (!m.isEmpty() && numerico(m, &numeroModelo)) {
        if (m_Biometria.VersaoSuperior < 5) {
            comando = ComandoBioAntigo;
            comandoResposta = 220;
            const bool light = numeroModelo == 83 || numeroModelo == 1 || numeroModelo == 48
                || numeroModelo == 64;
            modelo = light ? ModeloEmuladoLight : ModeloEmulado;
        } else if (m_Biometria.VersaoSuperior == 5) {
            comando = ComandoBioAntigo;
            comandoResposta = 220;
            modelo = ModeloNaoEmulado;
        } else {
            comando = 140;
            comandoResposta = 240;
            modelo = m_Biometria.TipoBiometria != 0 ? ModeloCama : ModeloNitgen;
        }
        return;
    }
    if (m_Biometria.TipoBiometria == 0 && m_Modelo.versaoFW > 500)
        modelo = ModeloNitgen;
    else if (m_Modelo.versaoFW == 500)
        modelo = ModeloNaoEmulado;
    else if (m_Modelo.versaoFW < 500)
        modelo = ModeloEmulado;
    else
        modelo = m_Configuracao.EquipamentoBiometria == 7 ? ModeloCama
            : m_Configuracao.EquipamentoBiometria == 8    ? ModeloSagem
                                                          : ModeloEmuladoLight;
}

bool CZarvo::EnviarPacoteBio(const QByteArray &pacote, quint8 comando)
{
    if (pacote.isEmpty())
        return false;
    if (m_contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib) {
        // The serial and TCP libraries carry a packet only as the older
        // boards' biometric request (command 120, below firmware 6); the
        // newer boards' command goes through the event library only.
        if (!PacotesBioSincronos())
            return false;
        QByteArray dados = pacote;
        return ZarvoEnvia(dados, ComandoBioAntigo, static_cast<qint32>(dados.size()));
    }
    std::vector<std::uint8_t> buffer(pacote.begin(), pacote.end());
    return ZarvoEnviaBuffer(buffer, comando, static_cast<qint32>(buffer.size()) - 1);
}

bool CZarvo::PacotesBioSincronos() const
{
    return m_Biometria.VersaoSuperior < VersaoPacotesBio;
}

bool CZarvo::RecebeProximoTemplateHamster()
{
    const QString tabela = NomeTabelaTemplates();
    // A row whose templates are both NULL or a single blank is never taken,
    // nor one without Template (it cannot be split; taken, it would fail at
    // every job and hold up the rows behind it). The oldest row first: a
    // removal must not run after a later enrolment of the same card.
    const QString sql = platform::database::Dialeto::comLimite(
        QStringLiteral(
            "SELECT T.COD_TEMPLATE, T.NumZarvo, T.Usuario, T.Template, T.Template2, T.Acao, "
            "Z.EquipamentoBiometria FROM %1 T, Zarvos Z WHERE Z.Numero = T.NumZarvo AND T.NumZarvo "
            "= ? "
            "AND T.Template IS NOT NULL AND (T.Template <> ? OR (T.Template2 IS NOT NULL AND "
            "T.Template2 <> ?)) "
            "ORDER BY T.COD_TEMPLATE")
            .arg(tabela),
        1);
    const Registros r = conexao().consultar(
        sql, { int(m_Configuracao.Numero), QByteArray(" "), QByteArray(" ") });
    if (!r.ok() || r.vazio())
        return false;
    qint32 cod = static_cast<qint32>(r.inteiro(QStringLiteral("COD_TEMPLATE")));
    const QString usuario = r.texto(QStringLiteral("Usuario"));
    const QString digitos = modPortarisClientGlobal::SomenteDigitos(usuario);
    const qint64 equipamento = r.inteiro(QStringLiteral("EquipamentoBiometria"));
    // The module cannot hold so long a user number, nor one without digits
    // (the board knows users by number): such a row would never go.
    if ((digitos.size() > 10 && equipamento <= 3) || (digitos.size() > 8 && equipamento == 3)
        || digitos.isEmpty()) {
        ExcluiTemplateHamster(cod);
        return false;
    }
    const auto par = modTemplatesZarvo::SepararTemplateArmazenado(
        binario(r, QStringLiteral("Template")), binario(r, QStringLiteral("Template2")));
    if (!par)
        return false;
    setTemplateHamsterNV();
    CTemplateOnline &t = TemplateHamsterNV();
    t.Numero = static_cast<qint16>(r.inteiro(QStringLiteral("NumZarvo")));
    t.Usuario = digitos;
    t.TemplateA = par->TemplateA;
    t.TemplateB = par->TemplateB;
    if (m_Configuracao.EquipamentoBiometria >= 5 && m_Configuracao.EquipamentoBiometria <= 8)
        m_Biometria.TipoBiometria = static_cast<quint8>(
            modTemplatesZarvo::getTipoBiometria(m_Configuracao.EquipamentoBiometria));
    m_Biometria.NumUsuarioHamster = usuario;
    m_Biometria.AcaoTemplateHamster = r.nulo(QStringLiteral("Acao"))
        ? 0
        : static_cast<qint32>(r.inteiro(QStringLiteral("Acao")));
    m_Biometria.CodTemplateHamster = cod;
    m_Biometria.UsuarioBioHamster = digitos.toLongLong();
    return true;
}

bool CZarvo::ExcluiTemplateHamster(qint32 &codTemplate)
{
    const QString tabela = NomeTabelaTemplates();
    const Registros r = conexao().consultar(
        QStringLiteral("SELECT Usuario FROM %1 WHERE COD_TEMPLATE = ?").arg(tabela),
        { codTemplate });
    if (!r.ok())
        return false;
    const QString usuario = r.vazio() ? QString() : r.texto(QStringLiteral("Usuario"));
    if (!conexao()
             .executar(QStringLiteral("DELETE FROM %1 WHERE COD_TEMPLATE = ?").arg(tabela),
                 { codTemplate })
             .ok())
        return false;
    // The card's pending write-off is over once its row is handled; when that
    // cannot be written the write-off stays pending and the caller hears of it.
    if (usuario.isEmpty())
        return true;
    const auto feito = conexao().executar(
        QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE CodigoDeBarras = ?"),
        { false, usuario });
    if (!feito.ok())
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: the write-off of card %2 stays pending: %3")
                                  .arg(m_Configuracao.Numero)
                                  .arg(usuario, feito.erro.mensagem));
    return feito.ok();
}

qint32 CZarvo::RecebeRetornoBio()
{
    // The event library answers later, as an event, for every firmware: what
    // its events left is all there is to read. Asking it for reply 207 would
    // only send the request.
    const bool eventos = m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
    qint32 status = 0;
    // The serial and TCP libraries fill no buffer by events: the verdict is
    // the board's online record, read as reply 207, for every firmware.
    if (!eventos) {
        QByteArray resposta;
        // Nothing read is no verdict yet, not a refusal: a refusal deletes the
        // queued row, and a removal would be lost with it.
        if (!ZarvoRecebe(resposta, 207, 22))
            return 0;
        resposta = resposta.leftJustified(22, ' ');
        if (static_cast<quint8>(resposta.at(0)) != RegistroVeredito)
            return 0;
        status = static_cast<quint8>(resposta.at(2));
    } else {
        const QByteArray b = BufferRecebidoTCP();
        // The events leave either the board's answer (240 of 18 bytes, status
        // in byte 1) or the record of a verdict ticket (13, kind, status).
        // Anything else there (another command's data reply) is no verdict.
        if (b.size() == TamanhoRegistroVeredito && static_cast<quint8>(b.at(0)) == RegistroVeredito)
            status = static_cast<quint8>(b.at(2));
        else if (b.size() == InterfaceBioVestrel::TamanhoResposta)
            status = InterfaceBioVestrel::StatusResposta(b);
        else
            return 0;
    }
    return modTemplatesZarvo::TraduzirRetornoBio(status);
}

bool CZarvo::ExcluirUsuarioBio(const QString &numeroUsuario, qint16 equipamento)
{
    // The board holds the user under the digits the inclusion sent: a removal
    // by the stored text (a number with a separator) would miss it.
    const QString usuario = modPortarisClientGlobal::SomenteDigitos(numeroUsuario);
    if (usuario.isEmpty())
        return false;
    if (equipamento == 3) {
        QByteArray campo = usuario.toLatin1().rightJustified(8, '0') + QByteArray(16, '\0');
        QByteArray pacote = QByteArray(1, char(RequisicaoExcluiUsuario)) + campo.left(16);
        return ZarvoEnvia(pacote, ComandoBioAntigo, TamanhoBioAntigo);
    }
    try {
        qint32 modelo = 0;
        DefinirComunicacaoBio(m_Biometria.RequisicaoAtual, m_Biometria.ComandoResposta, modelo);
        const QByteArray pacote = m_Biometria.InterfaceBio->MontarExclusaoUsuario(
            modelo, usuario, m_Biometria.ComandoBio);
        return EnviarPacoteBio(pacote, m_Biometria.ComandoBio);
    } catch (const ErroBiometria &erro) {
        m_Biometria.UltimoErroBio = QString::fromUtf8(erro.what());
        return false;
    }
}

bool CZarvo::EnviaTemplateHamster()
{
    return EnviarInclusaoTemplate();
}

std::optional<std::pair<QByteArray, QByteArray>> CZarvo::TemplatesParaEnvio()
{
    const CTemplateOnline &t = TemplateHamsterNV();
    const QByteArray &a = t.TemplateA, &b = t.TemplateB;
    if (m_Biometria.VersaoSuperior < 5) {
        qint64 m = 0;
        if (!numerico(m_Biometria.ModeloBio, &m))
            return std::nullopt; // the board's model is not known yet
        if ((m == 83 || m == 1 || m == 48 || m == 64) && modGlobal::InicializarNBioBSP()
            && b.size() == 404)
            return std::pair { modGlobal::ConverterTemplate7Para6(a),
                modGlobal::ConverterTemplate7Para6(b) };
        return std::pair { a, b };
    }
    if (m_Configuracao.EquipamentoBiometria == 3
        && (m_Biometria.ModeloBio == QStringLiteral("83")
            || m_Biometria.ModeloBio == QStringLiteral("5360"))) {
        modGlobal::InicializarNBioBSP();
        if (b.size() == 404 && a.size() > 404)
            return std::pair { a.mid(18, 404), b };
        if (b.size() == 404)
            return std::pair { a, b };
        return std::pair { modGlobal::ConverterTemplate6Para7(a),
            modGlobal::ConverterTemplate6Para7(b) };
    }
    switch (m_Configuracao.EquipamentoBiometria) {
    case 7:
        return std::pair { a, b };
    case 8:
        return std::pair { modTemplatesZarvo::HexParaBytes(QString::fromLatin1(a)),
            modTemplatesZarvo::HexParaBytes(QString::fromLatin1(b)) };
    case 3:
        return std::pair { modGlobal::ConverterTemplate6Para7(a.left(400)),
            modGlobal::ConverterTemplate6Para7(b.left(400)) };
    default:
        if (a.size() == 400)
            return std::pair { modGlobal::ConverterTemplate6Para7(a),
                b.size() == 400 ? modGlobal::ConverterTemplate6Para7(b) : QByteArray() };
        return std::pair { a.left(404), b.left(404) };
    }
}

bool CZarvo::EnviarInclusaoTemplate()
{
    try {
        const auto templates = TemplatesParaEnvio();
        if (!templates)
            return false;
        m_TemplateEnviadoA = templates->first;
        m_TemplateEnviadoB = templates->second;
        qint32 modelo = 0;
        DefinirComunicacaoBio(m_Biometria.RequisicaoAtual, m_Biometria.ComandoResposta, modelo);
        const bool umTemplate = m_Biometria.VersaoSuperior < 5
            ? m_Modelo.versaoFW >= 500 && QtdeTemplatesBio != 2
            : QtdeTemplatesBio != 2;
        const QString &usuario = TemplateHamsterNV().Usuario;
        const QByteArray pacote = umTemplate
            ? m_Biometria.InterfaceBio->MontarInclusao1Template(
                modelo, usuario, templates->first, m_Biometria.ComandoBio)
            : m_Biometria.InterfaceBio->MontarInclusao(
                modelo, usuario, templates->first, templates->second, m_Biometria.ComandoBio);
        return EnviarPacoteBio(pacote, m_Biometria.ComandoBio);
    } catch (const ErroBiometria &erro) {
        m_Biometria.UltimoErroBio = QString::fromUtf8(erro.what());
        return false;
    }
}
