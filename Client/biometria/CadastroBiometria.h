#pragma once

#include "ErroBanco.h"
#include "ListaComTodos.h"

#include <biometria/LeitorLC.h>
#include <biometria/LeitorLM.h>

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class IContextoRep;

namespace platform::biometria {
class CNitExportData;
class IEsperaLeitor;
class NitHamsterLib;
class SdkLC;
} // namespace platform::biometria

// The fingerprint enrolment of one card, without widgets: the device and
// terminal lists, the card box, the checks before a capture, the capture
// state machine on its 100 ms timer, and the store of what was captured in
// the template tables (one transaction with its audit entry, the REP
// manager's copy after the commit). The window mirrors Tela after each
// Mudou and forwards the operator's actions here.
//
// One object serves the program's run: the LM tool's database settings are
// read once, when it is made, and the LC reader's state outlives a closing;
// each opening (Abrir) starts the Nitgen library again and each closing
// (Fechar) ends it and leaves person mode.
class CadastroBiometria : public QObject, public platform::biometria::ISaidaLeitorLC
{
    Q_OBJECT

public:
    static constexpr auto EntradaLC = "Leitor LC - USB";
    static constexpr auto EntradaLM = "Leitor LM - USB";
    static constexpr auto EntradaNitgen = "Scanner USB";
    static constexpr int IntervaloEstados = 100;
    // The menu tool whose rights an enrolment needs.
    static constexpr auto Ferramenta = "tolCadTemplates";

    enum class Cor { Normal, Azul, Vermelho };
    enum class Controle { Dispositivo, Cartao, Terminais, Capturar };

    struct Dispositivo
    {
        QString texto;
        // The Nitgen device's 1-based index; 1 for the LC and LM readers.
        qint32 item = 0;
    };

    // What the window shows.
    struct Tela
    {
        QList<Dispositivo> dispositivos;
        int dispositivoAtual = -1;
        QString cartao;
        bool cartaoEditavel = true;
        bool modoPessoa = false;
        QString nomePessoa;
        QString status;
        Cor corStatus = Cor::Normal;
        QImage imagem;
        bool janelaHabilitada = true;
        bool capturarEnviarHabilitado = true;
        bool capturarHabilitado = false;
        // "Cancelar" while an enrolment runs, "Fechar" otherwise.
        bool fecharCancela = false;
        bool listasHabilitadas = true;
        bool enviarHabilitado = false;
    };

    // The readers and the clock. The program's come from DoSistema; tests
    // give scripted or virtual ones and a clock of their own.
    struct Dependencias
    {
        std::function<std::unique_ptr<platform::biometria::NitHamsterLib>()> nitgen;
        std::shared_ptr<platform::biometria::SdkLC> sdkLC;
        std::shared_ptr<platform::biometria::IEsperaLeitor> espera;
        platform::biometria::DadosBancoLM bancoLM;
        std::function<QString()> idioma;
        QString pastaPrograma;
        QString raizUsb = QString::fromLatin1(platform::biometria::LeitorLM::RaizUsb);
        std::function<QDateTime()> relogio;
    };
    static Dependencias DoSistema();

    CadastroBiometria(IContextoRep &contexto, Dependencias dependencias, QObject *parent = nullptr);
    ~CadastroBiometria() override;

    // The registers' person mode, until the next closing.
    void CadastroFuncionario(const QString &mCadPessoaNome, const QString &mCadPessoaCartao,
        const QString &mCadCodPessoa);
    QString GetPessoaNome() const { return m_nomePessoa; }
    QString getCodPessoa() const { return m_codigoPessoa; }

    // Opening and closing of the window.
    void Abrir();
    void Fechar();

    void EscolherDispositivo(int indice);
    // The card box's new text: the box ends holding digits only, without a
    // leading zero.
    void AlterarCartao(const QString &texto);
    // Whether the card box takes a typed character (by its code).
    static bool TeclaCartaoAceita(int codigo);
    // The operator ticked or unticked terminal row k (0 is "Todos").
    void MarcarTerminal(int k, bool marcada);
    const ListaComTodos &Terminais() const { return m_terminais; }
    // The list the window's view ticks directly (the "Todos" rules are the
    // list's own).
    ListaComTodos &Terminais() { return m_terminais; }

    // "Capturar e enviar", "Capturar", "Fechar"/"Cancelar". Fechar answers
    // true when the window is to close.
    void CapturarEnviar();
    void Capturar() { m_capturarSolicitado = true; }
    [[nodiscard]] bool FecharOuCancelar();

    // One tick of the state machine; a tick that arrives while the previous
    // one is still running (a capture or a box yielding to the event loop)
    // does nothing.
    void Tick();
    int Estado() const { return m_estado; }
    bool TimerAtivo() const { return m_timer.isActive(); }

    // Whether the operator's level may enrol: the rights of the menu tool.
    bool PodeCadastrar() const;

    const Tela &TelaAtual() const { return m_tela; }

    // The store step, by the chosen device; the status line shows the
    // outcome and the machine goes to its end state.
    void GravarDigitalCapturada();

    // The capture results a store takes (the Nitgen exports' first
    // template samples, the LC templates).
    struct Capturas
    {
        QByteArray std1, std2, light1, light2;
        QByteArray lc1, lc2;
    };
    // Store of one technology for the card and the terminals ticked; true
    // when the local rows were stored. Public so that a test stores what a
    // scripted capture gave.
    [[nodiscard]] bool GravarDigitalNitgen(const Capturas &capturas);
    [[nodiscard]] bool GravarDigitalLC(const Capturas &capturas);
    [[nodiscard]] bool GravarDigitalLM();

    // The numbers of the ticked terminals, in list order.
    QList<qint32> TerminaisMarcados() const;

Q_SIGNALS:
    void Mudou();
    // The system beep of a capture or a store that went through.
    void Bip();
    void Foco(CadastroBiometria::Controle controle, bool selecionarTudo);

private:
    enum class Leitor { Nenhum, Nitgen, LC, LM, Outro };
    Leitor leitorEscolhido() const;
    QString textoEscolhido() const;
    void carregarZarvosBio();
    [[nodiscard]] bool verificarAntesDaCaptura();
    [[nodiscard]] bool cartaoAssociadoPessoa(bool &associado);
    [[nodiscard]] bool cartaoIncompativelZarvos();
    void realizarLM();
    void fimDoCiclo();
    void atualizarEnviarDigital();
    void status(qint32 texto, Cor cor);
    qint32 aviso(qint32 texto, qint32 botoes);
    // A box titled with the window's caption.
    static qint32 mostrar(const QString &texto, qint32 botoes);
    void avisoBanco(const platform::database::ErroBanco &erro);
    void passo();

    bool capturarNitgen();
    bool exportarNitgen();

    // The template rows of one technology in one transaction with the
    // audit entry; the holder when the card has one.
    struct Familia;
    [[nodiscard]] bool gravarLocal(const Familia &familia, const QByteArray &template1,
        const QByteArray &template2, const std::function<QVariantList(qint32, qint32)> &filaDe,
        std::optional<qint64> &titular);
    [[nodiscard]] platform::database::ErroBanco usuariosEspecificosBio(
        const QString &tipoBio, qint64 codigo);
    void copiarGerenciadorRep(qint64 titular, const Familia &familia, const QByteArray &template1,
        const QByteArray &template2);

public:
    // The LC capture's sinks.
    void Status(int texto, bool vermelho) override;
    void Imagem(int largura, int altura, const QByteArray &cinza) override;
    void LimparImagem() override;
    void LeitorNaoEncontrado() override;
    void LeitorLiberado() override;

private:
    IContextoRep &m_contexto;
    Dependencias m_dep;
    std::unique_ptr<platform::biometria::NitHamsterLib> m_nitgen;
    std::unique_ptr<platform::biometria::LeitorLC> m_lc;
    std::unique_ptr<platform::biometria::LeitorLM> m_lm;
    Capturas m_capturas;
    ListaComTodos m_terminais;
    Tela m_tela;
    QTimer m_timer;
    int m_estado = 0;
    bool m_capturarSolicitado = false;
    bool m_emTick = false;
    bool m_cadastroPessoa = false;
    QString m_nomePessoa;
    QString m_cartaoPessoa;
    QString m_codigoPessoa;
};
