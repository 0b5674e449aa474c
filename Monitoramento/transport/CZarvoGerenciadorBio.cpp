// Biometric users, firmware and 16-digit checks of a maintenance terminal:
// the board's requests (120) and answers (220, or 18 bytes with the status in
// byte 2), the user list (222), one user with templates in the older (121 /
// 221) and newer (131 / 231) record forms, the firmware answer (250) and
// configuration byte 50 (200), and the list of users without fingerprint.
#include "transport/CZarvoGerenciador.h"

#include "biometria/CCadastroListaBio.h"
#include "biometria/CZarvoBio.h"
#include "comum/modGlobal.h"
#include "comum/modGlobalBiometria.h"
#include "comum/modGlobalTemplates.h"
#include "transport/ContextoTransporte.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"

#include <cctype>

namespace {

constexpr qint32 CmdPing = 10;
constexpr qint32 CmdRequisicao = 120;
constexpr qint32 RespBio = 220;
constexpr qint32 RespUsuarioAntigo = 221;
constexpr qint32 RespLista = 222;
constexpr qint32 RespUsuarioNovo = 231;
constexpr qint32 RespConfiguracao = 200;
constexpr qint32 RespVersaoFW = 250;
constexpr int TamanhoRequisicao = 17;
// One byte for master, 11 for the user, 16 for senha, two templates of 404 and 8 for the date make
// 844.
constexpr int TamanhoUsuarioAntigo = 844;
// The newer record has 68 bytes before the first template, so one block of 404 ends at 472 and a
// second one at 876.
constexpr int UmTemplate = 472;
constexpr int DoisTemplates = 876;
constexpr int TamanhoTemplate = 404;
constexpr int LimiteRespostaMs = 5000;

// Gives a field its exact width: shorter data is filled at the right, longer data is cut without
// notice. A caller that must refuse long data has to check the size itself, as request 60 does.
QByteArray ajustado(const QByteArray &dados, int tamanho, char enchimento = '\0')
{
    return dados.leftJustified(tamanho, enchimento, true);
}

QByteArray semNulos(QByteArray texto)
{
    return texto.replace('\0', QByteArray());
}

// The record of a user in the newer form, by the number of templates.
QByteArray registroNovo(const CZarvoGerenciador::UsuarioBio &u, const QByteArray &usuario, bool bcd,
    bool umTemplate, const QDateTime &agora)
{
    // The user is added as it comes, without being adjusted. The first template starts at byte 68
    // only if the user has 11 bytes and the date 8: 4 + 1 + 11 + 16 + 8 + 8 + 20 = 68, which is
    // where Bio_Recebe_Usuario looks for it.
    QByteArray r = QByteArray::fromHex("C3000000");
    r += ajustado(u.master, 1);
    r += usuario;
    r += ajustado(u.senha, 16);
    r += QByteArray::fromHex("0508") + QByteArray(6, '\0');
    r += modGlobal::DataHoraParaBytes(bcd ? modGlobal::FormatoDataHoraBcd : 0, agora);
    // 0x0194 is 404, the template size, written once for each template in the record; the rest of
    // the 20 bytes stays zero.
    r += ajustado(QByteArray::fromHex(umTemplate ? "0194" : "01940194"), 20);
    r += ajustado(u.template1, TamanhoTemplate);
    if (!umTemplate)
        r += ajustado(u.template2, TamanhoTemplate);
    return r;
}

// Accepts 1 to 16 hexadecimal digits, so A to F pass as well. The cast is needed because isxdigit
// is undefined for negative values, which a plain char above 127 can have.
bool numeroHex(const QByteArray &usuario)
{
    if (usuario.isEmpty() || usuario.size() > 16)
        return false;
    for (char c : usuario)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

// Builds the 17-byte request, a code and a 16-byte argument field, and does not wait for the
// answer: the caller fetches it with one of the reading methods below. A code that is not listed
// returns false and sends nothing.
bool CZarvoGerenciador::Bio_Requisicao(qint32 codigo, const QByteArray &argumento)
{
    QByteArray frame(1, char(codigo));
    switch (codigo) {
    case 1:
    case 2:
    case 3:
        // These requests take no argument: whatever the caller passed is ignored and the field
        // goes out as 0xFF.
        frame.append(16, char(0xFF));
        break;
    case 10:
    case 11:
    case 20:
    case 21:
        frame += ajustado(argumento, 16);
        break;
    case 60:
        // Without this test ajustado would cut the modes to 16 bytes and they would be sent as if
        // complete.
        if (argumento.size() > 16) {
            RegistroDebug::Gravar(QStringLiteral("Zarvo %1: biometric modes of %2 bytes refused")
                                      .arg(Numero)
                                      .arg(argumento.size()));
            return false;
        }
        frame += ajustado(argumento, 16);
        break;
    default:
        return false;
    }
    return Enviar(frame, CmdRequisicao, TamanhoRequisicao);
}

// Polls for answer 220 and returns the status in byte 0; the meaning of the other bytes is left to
// the calling method. A status that is not listed here is returned as BioTempoEsgotado, the same
// as silence.
qint32 CZarvoGerenciador::LerRespostaBio(QByteArray &resposta)
{
    // Monotonic: midnight neither ends nor stretches the wait.
    const qint64 inicio = m_contexto->Relogio().tick();
    for (;;) {
        resposta = QByteArray(TamanhoRequisicao, char(0xFF));
        if (Receber(resposta, RespBio, TamanhoRequisicao) && !resposta.isEmpty())
            break;
        // The limit is tested after an attempt, so at least one read is made however late the call
        // comes.
        if (m_contexto->Relogio().tick() - inicio > LimiteRespostaMs)
            return BioTempoEsgotado;
        m_contexto->Relogio().aguardar(100);
    }
    // A short answer is filled to 17 bytes, so the callers can read bytes 1 to 4 without testing
    // the size.
    resposta = ajustado(resposta, TamanhoRequisicao, char(0xFF));
    const quint8 status = quint8(resposta[0]);
    if (status == 1) {
        // 0x01 0xD8 is 256 + 216 = 472, the size of the record with one template; any other pair
        // selects two. Bio_Recebe_Usuario later reads with the size remembered here.
        m_tamanhoUsuarioBio
            = quint8(resposta[1]) == 1 && quint8(resposta[2]) == 0xD8 ? UmTemplate : DoisTemplates;
        return 1;
    }
    switch (status) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 22:
    case 250:
    case 254:
        return status;
    default:
        return BioTempoEsgotado;
    }
}

// The same wait on a raw buffer, for an answer code chosen by the caller. Codes other than 220
// have one more byte in front, so the status moves from index 0 to index 1. Unlike LerRespostaBio,
// this leaves m_tamanhoUsuarioBio alone.
qint32 CZarvoGerenciador::Bio_Retorno_RequisicaoBuffer(ZarvoBytes &buffer, quint8 &comando)
{
    const int tamanho = comando == RespBio ? TamanhoRequisicao : TamanhoRequisicao + 1;
    const std::size_t posStatus = comando == RespBio ? 0 : 1;
    const qint64 inicio = m_contexto->Relogio().tick();
    // An answer too short to hold the status counts as none, which keeps the index after the loop
    // valid.
    while (!ReceberBuffer(buffer, comando, tamanho) || buffer.size() <= posStatus) {
        if (m_contexto->Relogio().tick() - inicio > LimiteRespostaMs)
            return BioTempoEsgotado;
        m_contexto->Relogio().aguardar(30);
    }
    switch (const quint8 status = buffer[posStatus]) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 22:
    case 250:
        return status;
    case 0:
    case 254:
        return 0; // the board is busy: the caller asks again
    default:
        return BioTempoEsgotado;
    }
}

// The count is written on status 1 only, high byte first: bytes 2 and 10 give 2 * 256 + 10 = 522.
// With another status the caller's variable keeps its value.
qint32 CZarvoGerenciador::Bio_Num_Usuarios(qint32 &usuarios)
{
    QByteArray r;
    const qint32 status = LerRespostaBio(r);
    if (status == 1)
        usuarios = quint8(r[1]) * 256 + quint8(r[2]);
    return status;
}

// The three outputs are set on status 1 only, so the caller must test the returned status before
// using them.
qint32 CZarvoGerenciador::Bio_Requisicao_Lista(
    quint8 &pacoteAtual, quint8 &totalPacotes, quint16 &bytesReceber)
{
    QByteArray r;
    const qint32 status = LerRespostaBio(r);
    if (status == 1) {
        pacoteAtual = quint8(r[1]);
        totalPacotes = quint8(r[2]);
        bytesReceber = quint16(quint8(r[3]) * 256 + quint8(r[4]));
    }
    return status;
}

qint32 CZarvoGerenciador::Bio_Requisicao_Usuario()
{
    QByteArray r;
    return LerRespostaBio(r);
}

qint32 CZarvoGerenciador::Bio_Requisicao_EnvioUsuario()
{
    QByteArray r;
    return LerRespostaBio(r);
}

qint32 CZarvoGerenciador::Bio_Requisicao_Apaga_Usuario()
{
    QByteArray r;
    return LerRespostaBio(r);
}

bool CZarvoGerenciador::Bio_Recebe_Lista(quint16 tamanho, QByteArray &lista)
{
    lista = QByteArray(tamanho, char(0xFF));
    return Receber(lista, RespLista, tamanho);
}

bool CZarvoGerenciador::Bio_Recebe_UsuarioBuffer(ZarvoBytes &buffer, quint16 tamanho)
{
    // The answer code depends on VersaoSuperior, so the version must be known before this call,
    // for instance through ReceberVersaoFW.
    return ReceberBuffer(buffer, VersaoSuperior > 4 ? RespUsuarioNovo : RespUsuarioAntigo, tamanho);
}

QString CZarvoGerenciador::modeloBio() const
{
    return m_contexto->Conhecidos().ModeloBio(Numero);
}

bool CZarvoGerenciador::linhaAcesso() const
{
    return m_contexto->Conhecidos().LinhaAcesso(Numero);
}

bool CZarvoGerenciador::Bio_Recebe_Usuario(UsuarioBio &u)
{
    if (VersaoSuperior < 5) {
        QByteArray r(TamanhoUsuarioAntigo, '\0');
        if (!Receber(r, RespUsuarioAntigo, TamanhoUsuarioAntigo))
            return false;
        r = ajustado(r, TamanhoUsuarioAntigo);
        const int modelo = modeloBio().toInt();
        // For these models the number takes 10 of the 11 bytes, and the last one is left out of
        // it.
        const bool numeroCurto = (modelo == 48 || modelo == 64 || modelo == 83) && linhaAcesso();
        u.master = r.left(1);
        u.usuario = semNulos(r.mid(1, numeroCurto ? 10 : 11));
        u.senha = r.mid(12, 16);
        u.template1 = r.mid(28, TamanhoTemplate);
        u.template2 = r.mid(432, TamanhoTemplate);
        u.dataHora = r.mid(836, 8);
        return true;
    }
    // The setting for one template wins over the size remembered from the last accepted answer.
    if (modGlobal::QtdeTemplatesBio == 1)
        m_tamanhoUsuarioBio = UmTemplate;
    // Before any accepted answer told the size, the two-template record.
    const int tamanho = m_tamanhoUsuarioBio == UmTemplate ? UmTemplate : DoisTemplates;
    QByteArray r(tamanho, '\0');
    if (!Receber(r, RespUsuarioNovo, tamanho))
        return false;
    r = ajustado(r, tamanho);
    u.master = r.mid(4, 1);
    u.usuario = modGlobal::TextoParaHexMenosUm(ajustado(semNulos(r.mid(5, 11)), 8)).toLatin1();
    u.dataHora = r.mid(40, 8);
    u.senha = r.mid(16, 16);
    u.template1 = r.mid(68, TamanhoTemplate);
    // A record with one template ends at 472, where the second would start, so the first is
    // returned in both fields.
    u.template2 = tamanho == DoisTemplates ? r.mid(472, TamanhoTemplate) : u.template1;
    usuarioNovoPorModo(u, r);
    return true;
}

// Fits the user just read to the number width in use. With 16 digits enabled nothing changes;
// otherwise model 83 keeps the last 8 digits and the others the last 10, so 0000001234567890
// becomes 34567890 or 1234567890.
void CZarvoGerenciador::usuarioNovoPorModo(UsuarioBio &u, const QByteArray &registro) const
{
    if (Habilita_16digitos)
        return;
    if (modeloBio().toInt() != 83) {
        u.usuario = u.usuario.right(10);
        return;
    }
    // This board keeps the older 400-byte templates inside the newer record.
    u.senha = registro.mid(16, 15);
    QString erro;
    if (!modGlobal::InicializarNBioBSP(&erro))
        RegistroDebug::Gravar(
            QStringLiteral("Zarvo %1: fingerprint SDK: %2").arg(Numero).arg(erro));
    const QByteArray t1 = modGlobal::ConverterTemplate7Para6(u.template1);
    const QByteArray t2 = modGlobal::ConverterTemplate7Para6(u.template2);
    // Only 15 bytes of senha were taken above, because the first byte of the converted template is
    // its sixteenth. The remaining template bytes are joined and cut again at 404, so both fields
    // start one byte further on.
    u.senha += t1.left(1);
    const QByteArray t = t1.mid(1, 403) + t2;
    u.template1 = t.left(TamanhoTemplate);
    u.template2 = t.mid(TamanhoTemplate, TamanhoTemplate) + QByteArrayLiteral("00000000");
    u.usuario = u.usuario.right(8);
}

// Sends one user in the form that VersaoSuperior asks for. The older form fills or cuts each field
// to its width. The newer one first requires a valid number and carries the present time of the
// clock instead of u.dataHora.
bool CZarvoGerenciador::Bio_Inclui_Usuario(const UsuarioBio &u)
{
    if (VersaoSuperior < 5) {
        const QByteArray r = ajustado(u.master, 1) + ajustado(u.usuario, 11) + ajustado(u.senha, 16)
            + ajustado(u.template1, TamanhoTemplate) + ajustado(u.template2, TamanhoTemplate)
            + ajustado(u.dataHora, 8);
        return Enviar(r, ComandoEnvio(), TamanhoUsuarioAntigo);
    }
    if (!numeroHex(u.usuario)) {
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: user number \"%2\" is not up to 16 digits")
                                  .arg(Numero)
                                  .arg(QString::fromLatin1(u.usuario)));
        return false;
    }
    QString hex = QString::fromLatin1(u.usuario);
    const QByteArray usuario = modGlobal::HexParaBytesMaisUm(hex);
    const bool umTemplate = modGlobal::QtdeTemplatesBio == 1;
    const QByteArray r
        = registroNovo(u, usuario, modeloBio().toInt() == modGlobal::FormatoDataHoraBcd, umTemplate,
            m_contexto->Relogio().agora());
    return Enviar(r, ComandoEnvio(), umTemplate ? UmTemplate : DoisTemplates);
}

// The flags are turned round on the way: a disabled mode goes out as 0 and an allowed one as 1.
// Only status 1 from the board counts as success, so a busy answer gives false.
bool CZarvoGerenciador::Bio_Configurar_Modos()
{
    QByteArray modos;
    modos.append(char(BioDesabilitarIdentificacao ? 0 : 1));
    modos.append(char(BioDesabilitarVerificacao ? 0 : 1));
    if (!Bio_Requisicao(60, modos))
        return false;
    QByteArray r;
    return LerRespostaBio(r) == 1;
}

bool CZarvoGerenciador::EnviarPing()
{
    return Enviar(QByteArray(), CmdPing, 0);
}

// Besides reporting success, this sets VersaoSuperior, by which the methods above choose the
// record form. Without an answer all the fields keep their values.
bool CZarvoGerenciador::ReceberVersaoFW()
{
    QByteArray r(16, ' ');
    if (!Receber(r, RespVersaoFW, 16))
        return false;
    // Filling a short answer with zeros keeps indexes 3 and 7 valid.
    r = ajustado(r, 16);
    VersaoSuperior = quint8(r[3]);
    TipoBiometria = quint8(r[7]);
    const quint8 linha = quint8(r[0]);
    VersaoZarvoAcesso = linha == 19 || linha == 18 || linha == 14;
    return true;
}

// Byte49 keeps its value when the answer is missing or shorter than 50 bytes.
void CZarvoGerenciador::receberConfiguracaoByte49()
{
    QByteArray r;
    if (Receber(r, RespConfiguracao, 50) && r.size() >= 50)
        Byte49 = quint8(r[49]);
}

bool CZarvoGerenciador::verificarHabilita16Digitos(
    qint32, qint16 versao, qint16 byteConfiguracao, qint16 tipo)
{
    return verificarTipo16Digitos(tipo) && versao > 4 && byteConfiguracao == 1;
}

// Tests the type and the version only; the configuration byte that verificarHabilita16Digitos also
// requires is left out.
bool CZarvoGerenciador::verificarConfiguracao16Digitos() const
{
    return verificarTipo16Digitos(Tipo) && VersaoSuperior > 4;
}

bool CZarvoGerenciador::MontarBufferListaBio()
{
    CCadastroListaBio cadastro;
    cadastro.PadraoVestrel = Cartao == 0;
    cadastro.setNumeroDigitos(NumDigitos);
    std::vector<CUsrListaBio> usuarios;
    if (!cadastro.RetornarTodosUsr(usuarios, Numero, false))
        return false;
    CZarvoBio lista;
    lista.LimparListaBio();
    bool todos = true;
    // The insertion stands left of the && so that it runs for each user even after one has failed.
    // A single failure still makes the whole list count as not built.
    for (const CUsrListaBio &u : usuarios)
        todos = lista.InserirUsrListaBio(u.Cartao) && todos;
    if (!todos)
        return false;
    return lista.RetornarListaBio(ListaSemDigitaisZarvoBio);
}
