/*
 * Drives the enrolment of fingerprints with three kinds of reader and keeps the window's whole
 * state in m_tela, emitting Mudou when the view should redraw. Abrir finds the readers and fills
 * the terminal list, and Fechar releases them. CapturarEnviar checks the request and either runs
 * the LM reader in one go or starts a timer whose ticks advance a state machine, through passo,
 * over two captures, the storing and the clean-up. The LC reader reports back through the sink
 * methods at the end, which change the same m_tela and state. The chosen reader decides which
 * terminals are offered, how a capture is made and how it is stored.
 */
#include "CadastroBiometria.h"

#include "FerramentasMain.h"
#include "FilaTemplates.h"
#include "IContextoRep.h"

#include <Conexao.h>
#include <Registros.h>
#include <biometria/CNitExportData.h>
#include <biometria/CNitWindowOption.h>
#include <biometria/EsperaLeitor.h>
#include <biometria/NitHamsterLib.h>
#include <biometria/SPL_ASO15LC.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modLeitorLM.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;

namespace {

// The window's caption, the title of its boxes.
constexpr qint32 TextoTitulo = 13401;
constexpr qint32 TextoTodos = 13417;
constexpr qint32 TextoAcessoNegado = 1532;
constexpr int MaximoCartao = 16;

// Nitgen capture: purpose "enroll", within 10 seconds.
constexpr qint32 PropositoCadastro = 2;
constexpr qint32 TempoCapturaNitgen = 10000;
constexpr qint32 FormatoPadrao = 7;
constexpr qint32 FormatoBioLight = 5;

// Takes the first template of the first finger; these collections count from 1.
QByteArray bytesDoExport(const platform::biometria::CNitExportData &exportado)
{
    return exportado.fingerData(1).Template(1).Data();
}

} // namespace

// Gathers the real devices and settings. The Nitgen library is given as a factory, so that each
// Abrir starts with a fresh instance, and the language as a function, whereas the LM database
// settings are read right here.
CadastroBiometria::Dependencias CadastroBiometria::DoSistema()
{
    Dependencias d;
    d.nitgen = [] {
        return std::make_unique<platform::biometria::NitHamsterLib>();
    };
    d.sdkLC = platform::biometria::SdkLCPorNome();
    d.espera = platform::biometria::EsperaSistema();
    d.bancoLM = modLeitorLM::LerDadosBanco();
    d.idioma = &modLeitorLM::LerIdioma;
    d.pastaPrograma = modGlobal::CaminhoAplicacao();
    d.relogio = [] {
        return QDateTime::currentDateTime();
    };
    return d;
}

CadastroBiometria::CadastroBiometria(
    IContextoRep &contexto, Dependencias dependencias, QObject *parent)
    : QObject(parent)
    , m_contexto(contexto)
    , m_dep(std::move(dependencias))
{
    // A missing clock or wait gets the system's own. The wait must be settled before the LC reader
    // is built, because the reader receives it.
    if (!m_dep.relogio)
        m_dep.relogio = [] {
            return QDateTime::currentDateTime();
        };
    if (!m_dep.espera)
        m_dep.espera = platform::biometria::EsperaSistema();
    // Without the SDK there is no LC reader and m_lc stays null, hence the tests on it throughout.
    // The reader gets this object as its sink and calls Status, Imagem and the others on it.
    if (m_dep.sdkLC)
        m_lc = std::make_unique<platform::biometria::LeitorLC>(m_dep.sdkLC, *this, m_dep.espera);
    m_lm = std::make_unique<platform::biometria::LeitorLM>(
        m_dep.bancoLM, m_dep.idioma ? m_dep.idioma : [] { return QString(); }, m_dep.pastaPrograma,
        m_dep.raizUsb);
    m_timer.setInterval(IntervaloEstados);
    connect(&m_timer, &QTimer::timeout, this, &CadastroBiometria::Tick);
}

// Covers an object destroyed without Fechar. After Fechar m_nitgen is already null, so the API is
// not ended twice.
CadastroBiometria::~CadastroBiometria()
{
    m_timer.stop();
    if (m_nitgen)
        m_nitgen->FinalizarAPI();
}

// Only notes the person. It has to be called before Abrir, which turns the note into the person
// mode, and Fechar forgets it, so it serves a single opening.
void CadastroBiometria::CadastroFuncionario(
    const QString &mCadPessoaNome, const QString &mCadPessoaCartao, const QString &mCadCodPessoa)
{
    m_cadastroPessoa = true;
    m_nomePessoa = mCadPessoaNome;
    m_cartaoPessoa = mCadPessoaCartao;
    m_codigoPessoa = mCadCodPessoa;
}

bool CadastroBiometria::PodeCadastrar() const
{
    FerramentasMain::EstadoMenu estado;
    estado.nivel = m_contexto.Sessao().NivelDeAcesso;
    estado.codPessoa = m_contexto.Sessao().CodPessoa;
    return FerramentasMain::Alcancavel(QString::fromLatin1(Ferramenta), estado);
}

// Rebuilds the state from nothing. The device list holds the LC entry, the LM entry and then the
// Nitgen devices, so a position in the list is not a device number. If the Nitgen API does not
// start, the method ends before loading terminals or entering the person mode.
void CadastroBiometria::Abrir()
{
    m_tela = Tela {};
    m_tela.status.clear();
    if (m_lc && m_lc->IniciarLeitorLC())
        m_tela.dispositivos.append({ QString::fromLatin1(EntradaLC), 1 });
    if (m_lm->ExisteLeitorMorpho())
        m_tela.dispositivos.append({ QString::fromLatin1(EntradaLM), 1 });

    bool nitgenOk = false;
    if (m_dep.nitgen) {
        m_nitgen = m_dep.nitgen();
        if (m_nitgen->IniciarAPI() != 0)
            aviso(13415, modGlobal::vbExclamation);
        else if (m_nitgen->CarregarHamsters() != 0)
            aviso(13416, modGlobal::vbExclamation);
        else
            nitgenOk = true;
    }
    if (!nitgenOk) {
        // Only closing and the exempt-card list remain usable.
        m_tela.capturarEnviarHabilitado = false;
        Q_EMIT Mudou();
        return;
    }
    // item keeps the number by which Hamster(i) finds the device. With an LC reader and one
    // Hamster, the Hamster is at position 1 of the list and also has item 1; with the LM reader
    // present too, it is at position 2 but still has item 1.
    for (qint32 i = 1; i <= m_nitgen->TotalDevices(); ++i)
        m_tela.dispositivos.append({ m_nitgen->Hamster(i).descricao(), i });
    if (!m_tela.dispositivos.isEmpty())
        m_tela.dispositivoAtual = 0;
    // Comes after the first device is selected, because the terminals offered depend on the
    // reader.
    carregarZarvosBio();

    if (m_cadastroPessoa) {
        m_tela.modoPessoa = true;
        m_tela.nomePessoa = m_nomePessoa;
        m_tela.cartao = m_cartaoPessoa;
        m_tela.cartaoEditavel = false;
        atualizarEnviarDigital();
    }
    Q_EMIT Mudou();
}

// The timer stops first, so that no tick can reach a reader that is being released. The person
// noted by CadastroFuncionario is forgotten as well.
void CadastroBiometria::Fechar()
{
    m_timer.stop();
    if (m_nitgen) {
        m_nitgen->FinalizarAPI();
        m_nitgen.reset();
    }
    if (m_lc)
        m_lc->FinalizarLeitorLC();
    m_cadastroPessoa = false;
    m_nomePessoa.clear();
    m_cartaoPessoa.clear();
    m_codigoPessoa.clear();
}

QString CadastroBiometria::textoEscolhido() const
{
    const int i = m_tela.dispositivoAtual;
    return i >= 0 && i < m_tela.dispositivos.size() ? m_tela.dispositivos.at(i).texto : QString();
}

// Recognises the reader by the text of its entry, so the texts added in Abrir and the constants
// compared here must agree.
CadastroBiometria::Leitor CadastroBiometria::leitorEscolhido() const
{
    const QString texto = textoEscolhido();
    if (m_tela.dispositivoAtual < 0)
        return Leitor::Nenhum;
    if (texto == QLatin1String(EntradaLC))
        return Leitor::LC;
    if (texto == QLatin1String(EntradaLM))
        return Leitor::LM;
    // Only the USB reader is known to capture and export as the terminals
    // expect; another Nitgen description stores nothing.
    if (texto == QLatin1String(EntradaNitgen))
        return Leitor::Nitgen;
    return Leitor::Outro;
}

// An index outside the list becomes -1, no device. The terminal list is rebuilt because another
// reader may serve other models.
void CadastroBiometria::EscolherDispositivo(int indice)
{
    m_tela.dispositivoAtual = indice >= 0 && indice < m_tela.dispositivos.size() ? indice : -1;
    carregarZarvosBio();
    Q_EMIT Mudou();
}

// Offers the active terminals with biometrics whose model suits the reader: 7 for LC, 8 for LM and
// the remaining models for anything else, no reader included. With terminals of models 3, 7 and 8,
// a Nitgen reader sees only the first. If the query fails, the error is shown and the list is
// filled without terminals.
void CadastroBiometria::carregarZarvosBio()
{
    const Registros linhas = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Numero, Descricao, EquipamentoBiometria FROM Zarvos "
                       "WHERE (ZarvoInativo IS NULL OR ZarvoInativo = ?) AND UsaBiometria = ? "
                       "AND EquipamentoBiometria IN (1, 3, 5, 6, 7, 8) ORDER BY Numero"),
        { false, true });
    QList<ListaComTodos::Entrada> entradas;
    if (!linhas.ok()) {
        avisoBanco(linhas.erro());
    } else {
        const Leitor leitor = leitorEscolhido();
        Registros r = linhas;
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const qint64 modelo = r.inteiro(QStringLiteral("EquipamentoBiometria"));
            const bool fica = leitor == Leitor::LC ? modelo == 7
                : leitor == Leitor::LM             ? modelo == 8
                                                   : modelo != 7 && modelo != 8;
            if (!fica)
                continue;
            const qint32 numero = static_cast<qint32>(r.inteiro(QStringLiteral("Numero")));
            entradas.append({ QStringLiteral("Zarvo Bio %1 - %2")
                                  .arg(numero)
                                  .arg(r.texto(QStringLiteral("Descricao"))),
                numero });
        }
    }
    m_terminais.Preencher(modInternacional::CarregarTexto(TextoTodos), entradas);
    if (m_terminais.Quantidade() > 0)
        m_terminais.DefinirAtual(0);
}

void CadastroBiometria::MarcarTerminal(int k, bool marcada)
{
    (void)m_terminais.Marcar(k, marcada);
    Q_EMIT Mudou();
}

QList<qint32> CadastroBiometria::TerminaisMarcados() const
{
    return m_terminais.Chaves();
}

// Filters single keys: digits and a few control codes. Pasted text is not seen here key by key, so
// AlterarCartao cleans the whole text again.
bool CadastroBiometria::TeclaCartaoAceita(int codigo)
{
    return (codigo >= '0' && codigo <= '9') || codigo == 3 || codigo == 8 || codigo == 13
        || codigo == 22 || codigo == 24;
}

void CadastroBiometria::AlterarCartao(const QString &texto)
{
    // Each replacement is a change of its own that runs the rule again.
    QString atual = texto;
    // Repeats until nothing changes, since removing a letter can bring a zero to the front.
    // "A0012" has no leading zero at first; the digit filter makes it "0012", and later passes
    // reduce it to "12".
    for (;;) {
        QString novo = modPortarisClientGlobal::RemoverZeroInicial(atual);
        novo = modPortarisClientGlobal::SomenteDigitos(novo);
        if (novo == atual)
            break;
        atual = novo;
    }
    // Cut after the cleaning, so that the 16 places are not spent on characters that would be
    // removed anyway.
    m_tela.cartao = atual.left(MaximoCartao);
    Q_EMIT Mudou();
}

qint32 CadastroBiometria::mostrar(const QString &texto, qint32 botoes)
{
    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.botoes = botoes;
    pedido.titulo = modInternacional::CarregarTexto(TextoTitulo);
    return modGlobal::CaixaMensagem().Mostrar(pedido);
}

qint32 CadastroBiometria::aviso(qint32 texto, qint32 botoes)
{
    return mostrar(modInternacional::CarregarTexto(texto), botoes);
}

void CadastroBiometria::avisoBanco(const ErroBanco &erro)
{
    mostrar(erro.mensagem, modGlobal::vbCritical);
}

// Text 0 stands for an empty status line.
void CadastroBiometria::status(qint32 texto, Cor cor)
{
    m_tela.status = texto ? modInternacional::CarregarTexto(texto) : QString();
    m_tela.corStatus = cor;
    Q_EMIT Mudou();
}

// The return value tells whether the query worked, the parameter what it found. A card that is not
// registered and one registered without a person both count as not associated.
bool CadastroBiometria::cartaoAssociadoPessoa(bool &associado)
{
    const Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"),
        { m_tela.cartao.trimmed() });
    if (!r.ok()) {
        avisoBanco(r.erro());
        return false;
    }
    associado = !r.eof() && !r.nulo(QStringLiteral("COD_PESSOA"));
    return true;
}

// Tells whether a marked terminal cannot hold a card of this length. Up to 8 digits suit all of
// them; 9 or 10 digits rule out model 3; 11 or more rule out models up to 3. So a 10-digit card is
// refused if a model 3 terminal is marked, but not for model 1, which a 12-digit card does rule
// out.
bool CadastroBiometria::cartaoIncompativelZarvos()
{
    const qsizetype digitos = m_tela.cartao.trimmed().size();
    if (digitos <= 8)
        return false;
    const QList<qint32> marcados = TerminaisMarcados();
    if (marcados.isEmpty())
        return false;
    QStringList marcas;
    QVariantList valores;
    // One placeholder per terminal, so the numbers travel as bound values: three terminals give
    // "?,?,?".
    for (qint32 n : marcados) {
        marcas << QStringLiteral("?");
        valores << n;
    }
    // Bio Light terminals take up to 8 digits, Bio ones up to 10.
    const QString condicao = digitos <= 10 ? QStringLiteral("EquipamentoBiometria = 3")
                                           : QStringLiteral("EquipamentoBiometria <= 3");
    const Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Descricao FROM Zarvos WHERE %1 AND Numero IN (%2)")
            .arg(condicao, marcas.join(QLatin1Char(','))),
        valores);
    // A query that fails refuses nothing: the terminal itself refuses a
    // card it cannot hold.
    return r.ok() && !r.eof();
}

// Runs the checks in order and stops at the first that fails, after a message and, where a field
// can mend it, a request for focus there. It also restarts the LC reader if an earlier cancel
// ended it.
bool CadastroBiometria::verificarAntesDaCaptura()
{
    if (!PodeCadastrar()) {
        aviso(TextoAcessoNegado, modGlobal::vbExclamation);
        return false;
    }
    // The finished mark has to be cleared whichever reader is chosen, because passo does nothing
    // while it stands. A failed restart refuses the capture only if the LC reader is the one to be
    // used.
    if (m_lc && m_lc->LCFinalizado()) {
        const bool iniciado = m_lc->IniciarLeitorLC();
        if (leitorEscolhido() == Leitor::LC && !iniciado) {
            aviso(platform::biometria::ISaidaLeitorLC::TextoFalhaCaptura, modGlobal::vbExclamation);
            return false;
        }
        m_lc->LimparFinalizado();
    }
    if (leitorEscolhido() == Leitor::Nenhum) {
        aviso(13411, modGlobal::vbExclamation);
        Q_EMIT Foco(Controle::Dispositivo, false);
        return false;
    }
    status(0, Cor::Normal);
    const QString cartao = m_tela.cartao.trimmed();
    // Starts from the emptiness test, so that an empty card is refused along with one that has a
    // non-digit.
    bool numerico = !cartao.isEmpty();
    for (QChar c : cartao)
        numerico = numerico && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!numerico) {
        aviso(13412, modGlobal::vbExclamation);
        Q_EMIT Foco(Controle::Cartao, false);
        return false;
    }
    bool associado = false;
    if (!cartaoAssociadoPessoa(associado))
        return false;
    // A card without a person is allowed, but only after the operator says yes.
    if (!associado && aviso(13724, modGlobal::vbQuestion | modGlobal::vbYesNo) != modGlobal::vbYes)
        return false;
    if (TerminaisMarcados().isEmpty()) {
        aviso(13414, modGlobal::vbExclamation);
        Q_EMIT Foco(Controle::Terminais, false);
        return false;
    }
    if (cartaoIncompativelZarvos()) {
        aviso(13659, modGlobal::vbExclamation);
        Q_EMIT Foco(Controle::Cartao, true);
        return false;
    }
    return true;
}

// Ignored while a cycle is running. The LM reader does its work in one call and needs no timer;
// the others start at state 0, with an old capture request cleared so that it does not count as
// the first press.
void CadastroBiometria::CapturarEnviar()
{
    if (m_timer.isActive() || !verificarAntesDaCaptura())
        return;
    if (leitorEscolhido() == Leitor::LM) {
        realizarLM();
        return;
    }
    m_tela.capturarEnviarHabilitado = false;
    m_tela.capturarHabilitado = true;
    m_tela.fecharCancela = true;
    m_tela.listasHabilitadas = false;
    m_estado = 0;
    m_capturarSolicitado = false;
    status(13413, Cor::Azul);
    Q_EMIT Foco(Controle::Capturar, false);
    m_timer.start();
}

// The window is disabled and the view told so before the reading begins, and it is enabled again
// whether the reading failed or not. A print is stored only after a reading without failure.
void CadastroBiometria::realizarLM()
{
    m_tela.janelaHabilitada = false;
    Q_EMIT Mudou();
    const auto falha = m_lm->RealizarLeituraLM(m_tela.cartao.trimmed(), TerminaisMarcados());
    if (falha) {
        mostrar(falha->descricao, modGlobal::vbCritical);
    } else {
        const bool gravado = GravarDigitalLM();
        status(gravado ? 13421 : 13422, gravado ? Cor::Azul : Cor::Vermelho);
        if (gravado)
            Q_EMIT Bip();
    }
    m_tela.janelaHabilitada = true;
    Q_EMIT Mudou();
}

// Answers whether the window may close. During a cycle the same button cancels instead: the timer
// stops, the Nitgen captures are dropped or the LC reader is ended, the controls return, and the
// answer is false.
bool CadastroBiometria::FecharOuCancelar()
{
    if (!m_timer.isActive())
        return true;
    m_timer.stop();
    if (leitorEscolhido() == Leitor::Nitgen && m_nitgen) {
        const int item = m_tela.dispositivos.at(m_tela.dispositivoAtual).item;
        m_nitgen->Hamster(item).RemoverFIRs();
    } else if (m_lc) {
        m_lc->FinalizarLeitorLC();
    }
    m_tela.capturarEnviarHabilitado = true;
    m_tela.capturarHabilitado = false;
    m_tela.fecharCancela = false;
    m_tela.listasHabilitadas = true;
    Q_EMIT Mudou();
    return false;
}

// A capture or a message box can let the event loop run, and the timer would then fire inside
// passo. m_emTick drops such ticks, so a state is not entered twice at once.
void CadastroBiometria::Tick()
{
    if (m_emTick)
        return;
    m_emTick = true;
    passo();
    m_emTick = false;
    Q_EMIT Mudou();
}

bool CadastroBiometria::capturarNitgen()
{
    if (!m_nitgen || m_tela.dispositivoAtual < 0)
        return false;
    platform::biometria::CNitWindowOption opcao;
    opcao.SetWindowStyle(1);
    const int item = m_tela.dispositivos.at(m_tela.dispositivoAtual).item;
    return m_nitgen->Hamster(item).CapturarFIR(PropositoCadastro, TempoCapturaNitgen, opcao) == 0;
}

// Needs both captures and exports each in two formats, four exports in all. m_capturas changes
// only if all four succeed, so it never mixes new templates with old ones.
bool CadastroBiometria::exportarNitgen()
{
    auto &leitor = m_nitgen->Hamster(m_tela.dispositivos.at(m_tela.dispositivoAtual).item);
    if (leitor.FIRCount() < 2)
        return false;
    platform::biometria::CNitExportData e1, e2, e3, e4;
    // All four are attempted, as the device's own log then tells which failed.
    const bool ok1 = leitor.ExportarFIR(leitor.FIR(1), e1, FormatoPadrao) == 0;
    const bool ok2 = leitor.ExportarFIR(leitor.FIR(2), e2, FormatoPadrao) == 0;
    const bool ok3 = leitor.ExportarFIR(leitor.FIR(1), e3, FormatoBioLight) == 0;
    const bool ok4 = leitor.ExportarFIR(leitor.FIR(2), e4, FormatoBioLight) == 0;
    if (!(ok1 && ok2 && ok3 && ok4))
        return false;
    m_capturas.std1 = bytesDoExport(e1);
    m_capturas.std2 = bytesDoExport(e2);
    m_capturas.light1 = bytesDoExport(e3);
    m_capturas.light2 = bytesDoExport(e4);
    return true;
}

// Does one step per tick. States 0 and 2 wait for the capture button, 1 and 3 capture, 4 exports,
// 5 stores and 6 cleans up. A Nitgen cycle goes 0, 1, 2, 3, 4, 5, 6; the LC reader skips 4, as its
// templates are fetched when storing. A failure in 1, 3 or 4 goes straight to 6.
void CadastroBiometria::passo()
{
    // After the LC reader was ended the machine stands still, with an empty status line, until the
    // mark is cleared.
    if (m_lc && m_lc->LCFinalizado()) {
        status(0, Cor::Normal);
        return;
    }
    const bool nitgen = leitorEscolhido() == Leitor::Nitgen;
    // Sets the failure text for Nitgen alone; the LC reader has its own way to the status line,
    // through the Status sink.
    auto falhaCaptura = [this, nitgen] {
        if (nitgen)
            status(13419, Cor::Vermelho);
        m_tela.imagem = QImage();
        m_estado = 6;
        Q_EMIT Mudou();
    };
    switch (m_estado) {
    case 0:
    case 2:
        if (m_capturarSolicitado) {
            m_tela.capturarHabilitado = false;
            m_capturarSolicitado = false;
            // Serves both waiting states: 0 becomes 1 and 2 becomes 3. The request is cleared
            // first, so one press gives one capture.
            ++m_estado;
            Q_EMIT Mudou();
        }
        break;
    case 1: {
        const bool ok = nitgen ? capturarNitgen() : m_lc && m_lc->CapturarDigitalLC(1);
        if (ok) {
            if (nitgen)
                Q_EMIT Bip();
            status(13418, Cor::Azul);
            m_tela.capturarHabilitado = true;
            Q_EMIT Foco(Controle::Capturar, false);
            m_estado = 2;
        } else if (!nitgen && m_lc && m_lc->LCFinalizado()) {
            // Cancelled while the finger lay on the sensor: nothing more.
        } else {
            falhaCaptura();
        }
        break;
    }
    case 3: {
        if (!nitgen) {
            m_tela.imagem = QImage();
            Q_EMIT Mudou();
        }
        const bool ok = nitgen ? capturarNitgen() : m_lc && m_lc->CapturarDigitalLC(2);
        if (ok)
            m_estado = nitgen ? 4 : 5;
        else if (!nitgen && m_lc && m_lc->LCFinalizado()) {
        } else
            falhaCaptura();
        break;
    }
    case 4:
        if (exportarNitgen()) {
            m_estado = 5;
        } else {
            status(13420, Cor::Vermelho);
            m_estado = 6;
        }
        break;
    case 5:
        GravarDigitalCapturada();
        break;
    case 6:
        fimDoCiclo();
        break;
    default:
        break;
    }
}

// Returns the window to rest after success or failure. The Nitgen captures are removed because
// exportarNitgen takes numbers 1 and 2, which would otherwise still be the old ones. In person
// mode the send button is reevaluated, since the person may now have a print; otherwise the focus
// goes back to the card.
void CadastroBiometria::fimDoCiclo()
{
    if (leitorEscolhido() == Leitor::Nitgen && m_nitgen)
        m_nitgen->Hamster(m_tela.dispositivos.at(m_tela.dispositivoAtual).item).RemoverFIRs();
    m_timer.stop();
    m_tela.capturarEnviarHabilitado = true;
    m_tela.listasHabilitadas = true;
    m_tela.capturarHabilitado = false;
    m_tela.fecharCancela = false;
    if (m_tela.modoPessoa)
        atualizarEnviarDigital();
    else
        Q_EMIT Foco(Controle::Cartao, true);
    Q_EMIT Mudou();
}

// Sending is enabled only for a person who already has a print stored. A code that is not a
// number, or a failed query, disables it.
void CadastroBiometria::atualizarEnviarDigital()
{
    bool ok = false;
    const qint64 codigo = m_codigoPessoa.toLongLong(&ok);
    if (!ok) {
        m_tela.enviarHabilitado = false;
        return;
    }
    const auto possui = FilaTemplates(m_contexto.Conexao()).PossuiDigitalCadastrada(codigo);
    m_tela.enviarHabilitado = possui.ok() && possui.valor();
}

// Stores with the method that belongs to the chosen reader and reports the outcome in the status
// line, with a beep on success. An unknown reader stores nothing and is reported as a failure.
void CadastroBiometria::GravarDigitalCapturada()
{
    // The machine leaves the store state before anything can yield, so that
    // a tick delivered meanwhile never stores twice.
    m_estado = 6;
    bool gravado = false;
    switch (leitorEscolhido()) {
    case Leitor::Nitgen:
        gravado = GravarDigitalNitgen(m_capturas);
        break;
    case Leitor::LC:
        if (m_lc) {
            // Fetched only now: the LC reader holds its two templates itself, while the Nitgen
            // ones were already put in m_capturas by exportarNitgen.
            m_capturas.lc1 = m_lc->TemplateLC1();
            m_capturas.lc2 = m_lc->TemplateLC2();
        }
        gravado = GravarDigitalLC(m_capturas);
        break;
    case Leitor::LM:
        gravado = GravarDigitalLM();
        break;
    default:
        break;
    }
    status(gravado ? 13421 : 13422, gravado ? Cor::Azul : Cor::Vermelho);
    if (gravado)
        Q_EMIT Bip();
}

// --- LC reader's sinks -----------------------------------------------------

void CadastroBiometria::Status(int texto, bool vermelho)
{
    status(texto, vermelho ? Cor::Vermelho : Cor::Azul);
}

// Ignores an image whose data is shorter than its size announces: 256 x 360 needs 92160 bytes. The
// product is computed in qsizetype, so large sizes do not overflow an int.
void CadastroBiometria::Imagem(int largura, int altura, const QByteArray &cinza)
{
    if (largura <= 0 || altura <= 0 || cinza.size() < qsizetype(largura) * altura)
        return;
    QImage imagem(largura, altura, QImage::Format_Grayscale8);
    // Copied row by row because QImage aligns its lines to 4 bytes: a width of 250 takes 252 bytes
    // per line, and a single block copy would skew the picture.
    for (int y = 0; y < altura; ++y)
        std::copy_n(cinza.constData() + qsizetype(y) * largura, largura, imagem.scanLine(y));
    m_tela.imagem = imagem;
    Q_EMIT Mudou();
}

void CadastroBiometria::LimparImagem()
{
    m_tela.imagem = QImage();
    Q_EMIT Mudou();
}

void CadastroBiometria::LeitorNaoEncontrado()
{
    aviso(platform::biometria::ISaidaLeitorLC::TextoLeitorNaoEncontrado, modGlobal::vbExclamation);
    m_tela.capturarEnviarHabilitado = false;
    Q_EMIT Mudou();
}

// Puts the machine back to waiting for the first press and forgets a pending one, so that a
// released reader does not start capturing by itself.
void CadastroBiometria::LeitorLiberado()
{
    m_capturarSolicitado = false;
    m_estado = 0;
}
