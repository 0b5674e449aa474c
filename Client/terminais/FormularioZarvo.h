#pragma once

#include "Conexao.h"
#include "LinhaZarvo.h"
#include "ResultadoBanco.h"
#include "modConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

class ConfigBiometrica;

// The function keys as the configuration defines them for every terminal.
using FuncoesConfiguradas = std::array<modConfig::DadosFuncao, modConfig::kFuncoes>;

// A message the terminal register shows or a question it asks. A box with
// tituloVersao goes through the program's message helper with titulo as the
// extra title; any other is shown with titulo as it is.
struct MensagemZarvo
{
    qint32 id = 0;
    QString texto;
    qint32 botoes = 0;
    QString titulo;
    bool tituloVersao = false;
};

// What the terminal register's settings need of its window (or of a test).
class IJanelaZarvo
{
public:
    virtual ~IJanelaZarvo() = default;
    virtual void Mostrar(const MensagemZarvo &mensagem) = 0;
    // True for Yes.
    virtual bool Perguntar(const MensagemZarvo &mensagem) = 0;
    // The cipher file the operator picked; nullopt when he cancelled.
    virtual std::optional<QString> EscolherArquivo(
        const QString &pasta, const QString &nome, const QString &titulo, const QString &filtro)
        = 0;
    // The siren times of the terminal shown: refilled for a stored terminal,
    // emptied for a new one.
    virtual void CarregarSirenes(qint32 numero) = 0;
    virtual void LimparSirenes() = 0;
    // Shows the advanced biometric settings modally.
    virtual void AbrirConfigBio() = 0;
};

// One display message: two lines and their alignments (1 left, 2 centred,
// 3 right). A line 1 that is MarcadorDataHora shows the date and time.
struct MensagemDisplay
{
    QString Linha1;
    QString Linha2;
    int AlinhamentoL1 = 1;
    int AlinhamentoL2 = 1;
    bool operator==(const MensagemDisplay &) const = default;
};

// What the settings model needs for the whole run.
struct AmbienteFormularioZarvo
{
    // The function keys of the configuration, read when they are used.
    const FuncoesConfiguradas *funcoes = nullptr;
    // The last state of "Não valida sentido cartão", kept for the run.
    bool *naoValidaSentidoCartaoAtual = nullptr;
    // The advanced biometric values, kept for the run.
    ConfigBiometrica *configBio = nullptr;
    IJanelaZarvo *janela = nullptr;
    std::function<QDateTime()> agora = [] {
        return QDateTime::currentDateTime();
    };
};

// The terminal register's settings without widgets. It holds every
// control's value, enabled, visible and caption state; a control's rule runs
// whenever its value changes, whoever changes it, to its end, before the
// step that changed it goes on. Showing, hiding, enabling and captions run
// nothing. A window mirrors this model and hands the operator's changes to
// it.
class FormularioZarvo
{
public:
    enum Controle {
        // Tab pages, "Geral" to "Sirene".
        fraTab0,
        fraTab12 = fraTab0 + 12,
        // General.
        txtNumero,
        txtDescricao,
        // The address the monitor admits the terminal from over TCP, and
        // whether it checks it.
        txtEnderecoIP,
        chkVerificarEnderecoIP,
        chkZarvoInativo,
        optSensorNormal,
        optSensorInvertido,
        optTipoZarvoPlusNet,
        optTipoZarvoPlusNetII,
        // Security.
        chkAntiPassback,
        lblTraco,
        chkTempoPassBack,
        dtpHorasPassBack, // text "HH:mm"
        lblHoras,
        chkControleEntradas,
        chkFoto,
        chkSensorViolacao,
        chkSinalizacaoSonora,
        chkUtilizaBotaoExterno,
        lblAcionaRele,
        chkRele1,
        chkRele2,
        chkSenha,
        lblAcessoSenha,
        optSenhaLiberaAcesso,
        optSenhaNegaAcesso,
        // Reader type.
        cboLeitor,
        txtNumDigitos,
        chkDigitosVariaveis,
        fraDigitosVariaveis,
        lblTipDigitosVariaveis,
        lstDigitosVariaveis,
        chkNaoValidaSentidoCartao,
        FraCripto,
        cboCripto,
        Label15,
        txtCaminho,
        cmdEscolheArquivo,
        Label16,
        txtNomeEmpresa,
        // Readers: index 0 reader 1, index 1 reader 2 (Indice).
        chkLeitorHabilitadoGeral,
        chkLeitorHabilitadoGeral1,
        lblLeitorLocal,
        lblLeitorLocal1,
        cboLeitorLocal,
        cboLeitorLocal1,
        lblLeitorAcessoA,
        lblLeitorAcessoA1,
        cboLeitorAcessoA,
        cboLeitorAcessoA1,
        lblAtivaPorta,
        lblAtivaPorta1,
        optNenhumaPorta,
        optNenhumaPorta1,
        optPorta1,
        optPorta1_1,
        optPorta2,
        optPorta2_1,
        chkLeitorNegaVisitante,
        chkLeitorNegaVisitante1,
        chkBaixaAutomatica,
        chkBaixaAutomatica1,
        chkTeclado,
        chkLeitor2Inv,
        ckhHabMsgL2,
        // Doors: index 0 door 1, index 1 door 2.
        lblSensor,
        lblSensor1,
        cboSensor,
        cboSensor1,
        lblRele,
        lblRele1,
        cboRele,
        cboRele1,
        lblTempoAcionamentoPorta,
        lblTempoAcionamentoPorta1,
        txtTempoAcPorta,
        txtTempoAcPorta1,
        lblPortaAcSegundos,
        lblPortaAcSegundos1,
        lblTempoPortaAberta,
        lblTempoPortaAberta1,
        txtTempoBip,
        txtTempoBip1,
        lblBipSegundos,
        lblBipSegundos1,
        chkAcionaBip,
        chkAcionaBip1,
        // Biometrics.
        chkUtilizaBiometria,
        cboEquipamentoBiometria,
        chkLumoPermiteCadastramento,
        lblCartaoMaster,
        txtCartaoMaster,
        chkLumoEnviaTemplates,
        chkLumoRecebeTemplates,
        chkLumoTransmissaoDeCadastros,
        chkHabMsgLeitor2,
        chkVerificacao,
        chkIdentificacao,
        lblNivelSeguranca,
        cboNivelSeguranca,
        lblNivelLFD,
        cboNivelLFD,
        chkEnvioAutomaticoBioVisitante,
        cmdAvancado,
        // Turnstile and collector.
        chkCatraca,
        lblTempoAcionamento,
        txtTempoAcionamento,
        lblSegundos,
        chkCatracaInv,
        chkSaidaLib,
        chkUrna,
        chkCatUnidirecional,
        chkBalcaoBiDirecional,
        chkColetorUrna,
        lblTempoAcionamentoCU,
        txtTempoAcionamentoCU,
        lblSegundosCU,
        // Tourniquet.
        chkTorniquete,
        optZarvoAcesso,
        OptHabilitaTorniqueteAcesso2,
        lblTorniqueteLeitor1,
        cboLeitorTorniquete1,
        lblTorniqueteLeitor2,
        cboLeitorTorniquete2,
        txtTempoAcionamentoTorniquete,
        // Display messages: index 0 line 1, index 1 line 2.
        cboMensagem,
        txtMensagem,
        txtMensagem1,
        cmdAlinhamento,
        cmdAlinhamento1,
        chkDataHora,
        // Function keys.
        cboFuncoes,
        txtDisplayL1,
        txtDisplayL2,
        txtFuncaoDesabilitada,
        cmdIncluirFuncao,
        cmdExcluirFuncao,
        lstFuncoes,
        // Siren.
        fraSireneRele,
        optSireneReleNenhum,
        optSireneRele1,
        optSireneRele2,
        txtDuracaoSirene,
        fraHorariosSireneCad,
        fraDadosSirene,
        dtpHoraSirene, // text "HH:mm"
        chkSireneDia,
        chkSireneDia6 = chkSireneDia + 6,
        chkDesativarSirene,
        kControles
    };
    // The control of a pair or a row given by its index.
    static Controle Indice(Controle primeiro, int indice)
    {
        return static_cast<Controle>(primeiro + indice);
    }

    // One entry of a list: its text and item data.
    struct Item
    {
        QString texto;
        qint32 dado = 0;
        bool marcado = false; // check-box lists only
    };
    // An access location as the reader lists offer it.
    struct Local
    {
        qint32 codigo;
        QString descricao;
    };

    // What a stored row broke when the load stopped.
    struct [[nodiscard]] ResultadoLeitura
    {
        bool ok = true;
        QString coluna;
        QString motivo;
        explicit operator bool() const { return ok; }
    };

    explicit FormularioZarvo(AmbienteFormularioZarvo ambiente);

    // Reading a control.
    int valor(Controle c) const { return m_estado[c].valor; }
    bool marcado(Controle c) const { return m_estado[c].valor == 1; }
    QString texto(Controle c) const { return m_estado[c].texto; }
    bool habilitado(Controle c) const { return m_estado[c].habilitado; }
    bool visivel(Controle c) const { return m_estado[c].visivel; }
    // A caption a rule changed; empty while the window's own stands.
    QString legenda(Controle c) const { return m_estado[c].legenda; }
    const QList<Item> &itens(Controle c) const { return m_estado[c].itens; }
    // The item data of the selected entry; nullopt without a selection.
    std::optional<qint32> dadoSelecionado(Controle c) const;
    QString legendaJanela() const { return m_legendaJanela; }

    // An operator's change, or a step's: the control's rule runs when the
    // value changes. A check box or an option takes 0 or 1, a list the
    // position of its entry (-1 none).
    void definir(Controle c, int valor);
    void definirTexto(Controle c, const QString &texto);
    // One entry of the card-length list ticked or cleared.
    void marcarItem(Controle c, int posicao, bool marcar);
    // Key presses of the text boxes: whether the character may go in, and
    // the most characters a box holds (0: no limit).
    static bool AceitaTecla(Controle c, int codigo, const QString &textoAtual);
    static int LimiteTexto(Controle c);

    // The window's lists, filled once when it opens; the locations come from
    // the database. The cipher list is set then, which never warns.
    void Abrir(const QList<Local> &locais);
    static platform::database::ResultadoBanco<QList<Local>> LerLocais(
        platform::database::Conexao &conexao);
    // The last steps of opening: the direction box's last state, and on an
    // empty register the reader rules.
    void ConcluirAbertura(bool registroVazio);

    // Show a stored row; stops at the first column the row breaks and says
    // which. The fields end locked either way.
    ResultadoLeitura Read(const LinhaZarvo &linha);
    // The defaults of a new terminal.
    void Clear();
    // Novo, after Clear.
    void OnAddNewClick();
    // Editar: fields unlocked, the number of a stored terminal kept.
    void Editando();
    void BloquearCampos(bool bloquear);

    // What the save writes: the row's columns (a column a case leaves
    // unwritten is absent, so that it keeps its stored value) and the stored
    // master card whose removal from the terminal is queued.
    struct LinhaGravada
    {
        QVariantMap colunas;
        std::optional<QString> cartaoMasterAnterior;
    };
    // The save's writing of the row from the settings; armazenada is the
    // stored row (empty for a new terminal). The fields end locked, and the
    // boxes the save corrects (card digits, tourniquet time) show what was
    // written.
    LinhaGravada Update(const QVariantMap &armazenada);

    // Buttons.
    void cmdIncluirFuncao_Click();
    void cmdExcluirFuncao_Click();
    void selecionarFuncaoHabilitada(int posicao);
    int funcaoHabilitadaSelecionada() const { return m_funcaoSelecionada; }
    void cmdAlinhamento_Click(int indice);
    void cmdEscolheArquivo_Click();
    void cmdAvancado_Click();

    // Values the row writer takes.
    int Alinhamento(int indice) const { return m_alinhamento.at(indice); }
    // The alignment a line and its button show: the last step of the
    // button's cycle, which Alinhamento may have been set past since.
    int AlinhamentoMostrado(int indice) const { return m_alinhamentoMostrado.at(indice); }
    const std::array<MensagemDisplay, 3> &MensagensDisplay() const { return m_mensagens; }
    int MensagemAtual() const { return m_mensagemAtual; }
    // The message in the editor, stored into its record.
    void GuardarMensagemAtual();
    qint32 ValorFuncoesHabilitadas() const;
    qint32 CalcularDigitosVariaveis() const;
    qint32 ObterNumeroDigitosSelecionado() const;
    QString DigitosVariaveisRegistro() const { return m_digitosVariaveisRegistro; }

    // Whether the master card may be used; also sets CartaoMasterEmUso.
    platform::database::ResultadoBanco<bool> VerificarCartaoMaster(
        platform::database::Conexao &conexao);
    bool CartaoMasterEmUso() const { return m_cartaoMasterEmUso; }

    bool CarregandoMensagem() const { return m_carregandoMensagem; }
    bool CarregandoMsgLeitor2() const { return m_carregandoMsgLeitor2; }
    bool CarregandoCripto() const { return m_carregandoCripto; }

    // The one-character text that stands for the date and time on line 1.
    static QString MarcadorDataHora();

private:
    struct Estado
    {
        int valor = 0;
        QString texto;
        bool habilitado = true;
        bool visivel = true;
        QString legenda;
        QList<Item> itens;
    };

    void regra(Controle c);
    // The value set, and the rule run once whether it changed or not.
    void definirEAplicar(Controle c, int valor);
    void iniciarControles();
    void preencher(Controle c, const QList<Item> &itens);
    void selecionarDado(Controle c, qint32 dado);
    void habilitar(Controle c, bool sim) { m_estado[c].habilitado = sim; }
    void mostrar(Controle c, bool sim) { m_estado[c].visivel = sim; }
    void habilitar(std::initializer_list<Controle> cs, bool sim);
    void mostrar(std::initializer_list<Controle> cs, bool sim);
    void mostrarMensagem(const MensagemZarvo &mensagem);

    // Rules, by the control that carries them.
    void chkAntiPassback_Click();
    void chkTempoPassBack_Click();
    void chkUtilizaBotaoExterno_Click();
    void cboLeitor_Click();
    void chkDigitosVariaveis_Click();
    void cboCripto_Click();
    void chkLeitorHabilitadoGeral_Click(int i);
    void chkLeitor2Inv_Click();
    void cboSensor_Click(int i);
    void cboRele_Click(int i);
    void chkUtilizaBiometria_Click();
    void cboEquipamentoBiometria_Click();
    void chkHabMsgLeitor2_Click();
    void chkCatraca_Click();
    void chkUrna_Click();
    void chkCatUnidirecional_Click();
    void chkBalcaoBiDirecional_Click();
    void chkColetorUrna_Click();
    void chkTorniquete_Click();
    void OptHabilitaTorniqueteAcesso2_Click();
    void optZarvoAcesso_Click();
    void cboMensagem_Click();
    void chkDataHora_Click();

    // The window's procedures the rules share.
    void CarregarQtdDigitos();
    void LimparCriptografia();
    void PreencherDigitosVariaveis();
    void CarregarDigitosVariaveis();
    void DesmarcarDigitosVariaveis();
    void PreencherNiveisLFD();
    void CarregarEquipamentosBiometria(bool incluirNovos);
    void HabilitarPortas(bool habilitar);
    void HabilitarLeitoresTorniquete(bool habilitar);
    void HabilitaCamposTorniquete(bool habilitar);
    void HabilitaTorniquete2();
    void ExibirFuncao(int indice);
    void visitantesLigados(int leitor, bool ligar);
    void visitantesSeguemLeitor(int leitor);
    void travarLadoSaida();
    void tomarLeitor2(Controle outroTipo);
    void devolverLeitor2(Controle outroTipo);
    void linhaComAlinhamento(int linha, int alinhamento);
    void exibirMensagemDisplay(int posicao);
    QString dataHoraAtual() const;

    // The load's steps.
    class Leitor;
    void lerIdentidade(Leitor &l);
    void lerSeguranca(Leitor &l);
    void lerLeitores(Leitor &l);
    void lerCatracaEPortas(Leitor &l);
    void lerPortas(Leitor &l);
    void lerColetorETorniquete(Leitor &l);
    void lerAjustesBiometricos(Leitor &l);
    void lerBiometria(Leitor &l);
    void lerMensagensEFuncoes(Leitor &l);
    void lerSirene(Leitor &l);
    void lerLeituraDeCartao(Leitor &l);
    void limparMensagens();

    // The save's steps.
    void gravarIdentidade(QVariantMap &c) const;
    void gravarLeitores(QVariantMap &c) const;
    void gravarPortas(QVariantMap &c) const;
    void gravarBiometria(QVariantMap &c, const QVariantMap &armazenada, LinhaGravada &g) const;
    void gravarCatracaEMensagens(QVariantMap &c);
    void gravarLeituraDeCartao(QVariantMap &c);

    AmbienteFormularioZarvo m_ambiente;
    std::array<Estado, kControles> m_estado {};
    QString m_legendaJanela;
    std::array<int, 2> m_alinhamento { 1, 1 };
    std::array<int, 2> m_alinhamentoMostrado { 1, 1 };
    std::array<MensagemDisplay, 3> m_mensagens {};
    int m_mensagemAtual = 0;
    int m_funcaoSelecionada = -1;
    bool m_carregandoMensagem = false;
    bool m_carregandoMsgLeitor2 = false;
    bool m_carregandoCripto = false;
    bool m_criptografiaInicializada = false;
    bool m_cartaoMasterEmUso = false;
    QString m_digitosVariaveisRegistro;
};
