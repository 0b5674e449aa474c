#include "CadastroZarvos.h"

#include "ApoioCadastro.h"
#include "EsquemaAtual.h"
#include "EstadoRegistroZarvos.h"
#include "IContextoCadastro.h"
#include "LinhaZarvo.h"
#include "ObjetosExecucao.h"
#include "modConfig.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include "Transacao.h"

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::TipoErro;
using Z = FormularioZarvo;

namespace {

constexpr qint32 kTituloZarvos = 1401;
constexpr qint32 kModuloLCCadastro = 7;
constexpr qint32 kModuloLMCadastro = 8;

MensagemZarvo erro(qint32 id, const QString &texto)
{
    return { id, texto, modGlobal::vbCritical, modInternacional::CarregarTexto(kTituloZarvos),
        true };
}

// A database failure the operator must hear of: the register's box with the
// engine's own words.
MensagemZarvo falhaBanco(const ErroBanco &e)
{
    return erro(0, e.mensagem);
}

} // namespace

CadastroZarvos::CadastroZarvos(
    IContextoCadastro &contexto, CVelBarCadastro &bar, IJanelaZarvo &janela)
    : m_contexto(contexto)
    , m_bar(bar)
    , m_janela(janela)
    , m_formulario(ambiente())
{ }

AmbienteFormularioZarvo CadastroZarvos::ambiente()
{
    AmbienteFormularioZarvo a;
    a.funcoes = &m_contexto.Configuracoes().Funcoes;
    auto &estado = m_contexto.Objetos().Obter<EstadoRegistroZarvos>();
    a.naoValidaSentidoCartaoAtual = &estado.NaoValidaSentidoCartaoAtual;
    a.configBio = &estado.ConfigBio;
    a.janela = this;
    return a;
}

DescricaoCadastro CadastroZarvos::Descricao(IContextoCadastro &contexto)
{
    // Every column the save writes.
    static const char *const Colunas[] = { "Numero", "Descricao", "EnderecoIP",
        "VerificarEnderecoIP", "ZarvoInativo", "AntiPassback", "ControlarEntradas",
        "TempoAvaliarAntiPassback", "Senha", "ControleSemSenha", "LogicaSensor", "Zarvo2",
        "ExibirFoto", "Leitor1Habilitado", "AceitaTeclado", "Leitor1Local", "Leitor2Habilitado",
        "Leitor2Local", "Leitor1AcessoA", "Leitor2AcessoA", "Leitor1NegaVisitante",
        "Leitor2NegaVisitante", "Leitor1BaixaAutomatica", "Leitor2BaixaAutomatica", "Sensor1",
        "Rele1", "TempoPorta1Aberta", "TempoPorta1", "AcionaBipPorta1", "Leitor1Porta", "Sensor2",
        "Rele2", "TempoPorta2Aberta", "TempoPorta2", "AcionaBipPorta2", "Leitor2Porta",
        "UsaBiometria", "EquipamentoBiometria", "LumoEnviaTemplates", "LumoRecebeTemplates",
        "LumoTransmissaoDeCadastros", "LumoPermiteCadastramento", "HabilitaVerificacao",
        "HabilitaIdentificacao", "EnvioAutomaticoBioVisitante", "HabMsgVerLeitor2",
        "HabSinalizacaoSonora", "HabSensorViolacao", "NivelSegBio", "NumCapturasBio",
        "TempoCaptura", "GanhoBio", "BrilhoBio", "ContrasteBio", "QualidadeVerifBio",
        "QualidadeRegistroBio", "TimeoutIdentificacao", "NivelLFD", "FiltroBio", "CapturaBio",
        "SegurancaIdentBio", "SegurancaVerifBio", "SegurancaIdentBioLC", "TimeOutIdentificacaoLC",
        "DedoDuplicado", "SegurancaIdentBioLM", "SegurancaVerificacaoLM", "DigitalLatenteLM",
        "CartaoMaster", "Catraca", "TempoAcionamentoCatraca", "CatracaInvertida", "CatracaSaidaLib",
        "Urna", "CatUnidirecional", "BalcaoBidirecional", "ColetorUrna",
        "TempoAcionamentoColetorUrna", "MsgPadraoL1", "MsgPadraoL2", "AlPadraoL1", "AlPadraoL2",
        "MsgLiberadoL1", "MsgLiberadoL2", "AlLiberadoL1", "AlLiberadoL2", "MsgNegadoL1",
        "MsgNegadoL2", "AlNegadoL1", "AlNegadoL2", "FuncoesHabilitadas", "ReleSirene",
        "DuracaoSirene", "TipoLeitor", "NumDigitos", "DigitosVariaveis", "TipoCriptografia",
        "LocalArquivo", "NomeEmpresa", "NaoValidaSentidoCartao", "BotaoExternoColetor",
        "Torniquete", "TorniqueteZarvo2", "ReleLeitor1", "ReleLeitor2" };
    QStringList colunas;
    for (const char *c : Colunas)
        colunas << QLatin1String(c);
    DescricaoCadastro d { QStringLiteral("Zarvos"), QStringLiteral("Numero"),
        QStringLiteral("Numero"), colunas, { QStringLiteral("Descricao") } };
    // The bar's own levels: 4 only browses; every other, 5 included, may
    // delete.
    const auto numero = [](const QVariantMap &linha) {
        return ConjuntoRegistros::valor(linha, QStringLiteral("Numero")).toString();
    };
    d.auditoria = AuditoriaPelaPolitica(
        contexto, &CSecurityPolicy::IsAuditing_Zarvos, QStringLiteral("ZARVOS"),
        [numero](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT ZARVO:") + numero(l);
        },
        [numero](
            const QVariantMap &l) -> QString { return QStringLiteral("DEL ZARVO:") + numero(l); });
    return d;
}

ErroBanco CadastroZarvos::Abrir()
{
    const auto locais = Z::LerLocais(m_contexto.Conexao());
    if (!locais.ok())
        return locais.erro();
    m_formulario.Abrir(*locais);
    m_bar.strMessageBoxTitle = modInternacional::CarregarTexto(kTituloZarvos);
    m_bar.AdicionaProcura(QStringLiteral("Numero"), modInternacional::CarregarTexto(1534));
    m_bar.AdicionaProcura(QStringLiteral("Descricao"), modInternacional::CarregarTexto(1535));
    m_bar.DefinirNivelOperador(m_contexto.Sessao().NivelDeAcesso);
    if (auto e = m_bar.Tabela(); !e.ok())
        return e;
    m_formulario.ConcluirAbertura(m_bar.Registros().vazio());
    m_tipoBiometriaAnterior = ValidacaoZarvo::TipoBiometria(m_formulario);
    return {};
}

void CadastroZarvos::Read()
{
    const auto r = m_formulario.Read(LinhaZarvo(m_bar.Registros().atual()));
    if (!r)
        Mostrar(erro(0, r.coluna + QStringLiteral(": ") + r.motivo));
}

void CadastroZarvos::Clear()
{
    m_formulario.Clear();
}

void CadastroZarvos::OnAddNewClick()
{
    m_formulario.OnAddNewClick();
}

void CadastroZarvos::Editando()
{
    m_tipoBiometriaAnterior = ValidacaoZarvo::TipoBiometria(m_formulario);
    m_formulario.Editando();
}

void CadastroZarvos::CarregarSirenes(qint32 numero)
{
    if (auto e = m_sirenes.Carregar(m_contexto.Conexao(), numero); !e.ok())
        Mostrar(falhaBanco(e));
}

void CadastroZarvos::LimparSirenes()
{
    m_sirenes.Limpar();
}

void CadastroZarvos::BeforeUpdate(bool &cancelar)
{
    cancelar = true;
    m_recusa.reset();
    const auto r
        = ValidacaoZarvo::Validar(m_formulario, m_tipoBiometriaAnterior, m_contexto.Conexao());
    for (const MensagemZarvo &aviso : r.avisos)
        Mostrar(aviso);
    if (!r.erro.ok()) {
        Mostrar(falhaBanco(r.erro));
        return;
    }
    if (r.recusa) {
        m_recusa = r.recusa;
        Mostrar(r.recusa->mensagem);
        if (aoRecusar)
            aoRecusar(*r.recusa);
        return;
    }
    m_biometriaAlterada = r.biometriaAlterada;
    cancelar = false;
}

void CadastroZarvos::Update()
{
    const bool novo = m_bar.Registros().modo() == ConjuntoRegistros::NovoRegistro;
    const auto gravada = m_formulario.Update(novo ? QVariantMap() : m_bar.Registros().atual());
    if (novo) {
        // A column this save leaves unwritten starts from the schema's
        // default, as a row added by the database itself would.
        const auto *tabela
            = EsquemaAtual::esquema(m_contexto.Conexao().motor()).tabela(QStringLiteral("Zarvos"));
        for (const QString &c : m_bar.Descricao().colunas) {
            if (gravada.colunas.contains(c))
                continue;
            const auto *coluna = tabela ? tabela->coluna(c) : nullptr;
            m_bar.DefinirCampo(c, coluna ? coluna->definicao.padrao : QVariant());
        }
    }
    for (auto it = gravada.colunas.cbegin(); it != gravada.colunas.cend(); ++it)
        m_bar.DefinirCampo(it.key(), it.value());
    m_cartaoMasterAnterior = gravada.cartaoMasterAnterior;
}

ErroBanco CadastroZarvos::GravarDependentes(ContextoGravacao &contexto)
{
    const qint32 numero = contexto.chave.toInt();
    if (m_cartaoMasterAnterior) {
        const qint32 modulo = m_formulario.dadoSelecionado(Z::cboEquipamentoBiometria).value_or(1);
        // Whether templates were found does not matter to the save.
        (void)RemoverCartaoMaster(contexto.conexao, modulo, numero, *m_cartaoMasterAnterior);
    }
    if (auto e = m_sirenes.Gravar(contexto.conexao, numero); !e.ok())
        return e;
    if (m_biometriaAlterada)
        return LimparBiometriaZarvo(contexto.conexao, numero);
    return {};
}

void CadastroZarvos::OnUpdateError(const ErroCadastro &falha, bool &tratado)
{
    // The number of a stored terminal stays locked.
    if (m_bar.Registros().modo() == ConjuntoRegistros::EmEdicao)
        m_formulario.Editando();
    else
        m_formulario.BloquearCampos(false);
    tratado = falha.erro.tipo == TipoErro::Unicidade || falha.numero == ErroIntegridade;
    if (tratado)
        Mostrar(erro(1533, modInternacional::CarregarTexto(1533)));
}

void CadastroZarvos::BeforeDelete(const QVariantMap &, bool &cancelar)
{
    const MensagemZarvo pergunta { 1505, modInternacional::CarregarTexto(1505),
        modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2,
        m_formulario.legendaJanela(), false };
    if (!Perguntar(pergunta))
        cancelar = true;
}

ErroBanco CadastroZarvos::LimparBiometriaZarvo(Conexao &conexao, qint32 numero)
{
    auto e = conexao.executar(
        QStringLiteral("DELETE FROM UsuariosEspecificosBio WHERE NumeroZarvo = ?"), { numero });
    if (!e.ok())
        return e.erro;
    e = conexao.executar(
        QStringLiteral("DELETE FROM TemplatesHamster WHERE NumZarvo = ?"), { numero });
    return e.erro;
}

bool CadastroZarvos::RemoverCartaoMaster(
    Conexao &conexao, qint32 modulo, qint32 numero, const QString &cartao)
{
    QString fila = QStringLiteral("TemplatesHamster");
    QString modelos = QStringLiteral("UsuariosBio");
    if (modulo == kModuloLCCadastro) {
        fila += QStringLiteral("Cama");
        modelos += QStringLiteral("Cama");
    } else if (modulo == kModuloLMCadastro) {
        fila += QStringLiteral("Sagem");
        modelos += QStringLiteral("Sagem");
    }
    // A failure inside the save's transaction is undone on its own
    // savepoint, so that the save goes on.
    const auto fila1 = platform::database::executarOpcional(conexao,
        QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Acao) VALUES (?, ?, ?, 1)")
            .arg(fila),
        { numero, cartao, QByteArray("a") });
    if (!fila1.ok())
        return false;
    const auto apagados = platform::database::executarOpcional(
        conexao, QStringLiteral("DELETE FROM %1 WHERE Cartao = ?").arg(modelos), { cartao });
    return apagados.ok() && apagados.linhasAfetadas > 0;
}
