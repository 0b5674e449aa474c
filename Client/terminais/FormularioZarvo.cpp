#include "FormularioZarvo.h"

#include "ChaveCartao.h"
#include "ConfigBiometrica.h"
#include "modGlobal.h"
#include "modInternacional.h"
#include "modPortarisClientGlobal.h"

#include <QFileInfo>

#include <utility>

using platform::database::Conexao;
using platform::database::Registros;
using platform::database::ResultadoBanco;
using T = FormularioZarvo;

namespace {

// The option groups: selecting one clears the others.
struct Grupo
{
    std::array<T::Controle, 3> membros;
    int tamanho;
};
constexpr Grupo Grupos[] = {
    { { T::optSensorNormal, T::optSensorInvertido }, 2 },
    { { T::optTipoZarvoPlusNet, T::optTipoZarvoPlusNetII }, 2 },
    { { T::optSenhaLiberaAcesso, T::optSenhaNegaAcesso }, 2 },
    { { T::optNenhumaPorta, T::optPorta1, T::optPorta2 }, 3 },
    { { T::optNenhumaPorta1, T::optPorta1_1, T::optPorta2_1 }, 3 },
    { { T::optZarvoAcesso, T::OptHabilitaTorniqueteAcesso2 }, 2 },
    { { T::optSireneReleNenhum, T::optSireneRele1, T::optSireneRele2 }, 3 },
};

const Grupo *grupoDe(T::Controle c)
{
    for (const Grupo &grupo : Grupos) {
        for (int i = 0; i < grupo.tamanho; ++i) {
            if (grupo.membros[i] == c)
                return &grupo;
        }
    }
    return nullptr;
}

T::Item item(qint32 id, qint32 dado)
{
    return { modInternacional::CarregarTexto(id), dado, false };
}

} // namespace

FormularioZarvo::FormularioZarvo(AmbienteFormularioZarvo ambiente)
    : m_ambiente(std::move(ambiente))
{
    Q_ASSERT(m_ambiente.funcoes && m_ambiente.naoValidaSentidoCartaoAtual && m_ambiente.configBio
        && m_ambiente.janela);
    iniciarControles();
}

QString FormularioZarvo::MarcadorDataHora()
{
    return QString(QChar(254));
}

// As the window is designed, before its load fills anything.
void FormularioZarvo::iniciarControles()
{
    for (Estado &e : m_estado)
        e.valor = 0;
    for (Controle c : { cboLeitor, cboCripto, cboEquipamentoBiometria, cboNivelSeguranca,
             cboNivelLFD, cboLeitorLocal, cboLeitorLocal1, cboLeitorAcessoA, cboLeitorAcessoA1,
             cboSensor, cboSensor1, cboRele, cboRele1, cboLeitorTorniquete1, cboLeitorTorniquete2,
             cboMensagem, cboFuncoes })
        m_estado[c].valor = -1;
    mostrar({ lblTraco, chkTempoPassBack, dtpHorasPassBack, lblHoras, lblAcionaRele, chkRele1,
                chkRele2, chkDigitosVariaveis, fraDigitosVariaveis, FraCripto, Label15, txtCaminho,
                cmdEscolheArquivo, Label16, txtNomeEmpresa, cmdAvancado, txtFuncaoDesabilitada,
                fraDadosSirene },
        false);
    habilitar({ ckhHabMsgL2, lblCartaoMaster, txtCartaoMaster, cmdAvancado, lblTorniqueteLeitor1,
                  cboLeitorTorniquete1, lblTorniqueteLeitor2, cboLeitorTorniquete2 },
        false);
    for (Controle c : { optSensorNormal, optTipoZarvoPlusNet, optSenhaNegaAcesso, optNenhumaPorta,
             optNenhumaPorta1, chkVerificacao, chkIdentificacao, optZarvoAcesso,
             optSireneReleNenhum })
        m_estado[c].valor = 1;
    m_estado[txtTempoAcPorta].texto = QStringLiteral("3");
    m_estado[txtTempoAcPorta1].texto = QStringLiteral("3");
    m_estado[dtpHorasPassBack].texto = QStringLiteral("00:00");
    m_estado[dtpHoraSirene].texto = QStringLiteral("00:00");
    m_estado[txtFuncaoDesabilitada].texto = modInternacional::CarregarTexto(1482);
}

std::optional<qint32> FormularioZarvo::dadoSelecionado(Controle c) const
{
    const Estado &e = m_estado[c];
    if (e.valor < 0 || e.valor >= e.itens.size())
        return std::nullopt;
    return e.itens.at(e.valor).dado;
}

void FormularioZarvo::definir(Controle c, int valor)
{
    Estado &e = m_estado[c];
    if (e.valor == valor)
        return;
    e.valor = valor;
    if (const auto *grupo = grupoDe(c)) {
        // An option runs its rule when it becomes selected.
        if (valor != 1)
            return;
        for (int i = 0; i < grupo->tamanho; ++i) {
            if (grupo->membros[i] != c)
                m_estado[grupo->membros[i]].valor = 0;
        }
    }
    regra(c);
}

void FormularioZarvo::definirEAplicar(Controle c, int valor)
{
    if (m_estado[c].valor != valor)
        definir(c, valor);
    else
        regra(c);
}

void FormularioZarvo::definirTexto(Controle c, const QString &texto)
{
    if (m_estado[c].texto == texto)
        return;
    m_estado[c].texto = texto;
    regra(c);
}

void FormularioZarvo::marcarItem(Controle c, int posicao, bool marcar)
{
    Item &i = m_estado[c].itens[posicao];
    if (i.marcado == marcar)
        return;
    i.marcado = marcar;
    regra(c);
}

void FormularioZarvo::preencher(Controle c, const QList<Item> &itens)
{
    m_estado[c].itens = itens;
    m_estado[c].valor = -1;
}

// The entry whose item data is dado; none leaves the list without one.
void FormularioZarvo::selecionarDado(Controle c, qint32 dado)
{
    const auto &itens = m_estado[c].itens;
    int posicao = -1;
    for (int i = 0; i < itens.size(); ++i) {
        if (itens.at(i).dado == dado) {
            posicao = i;
            break;
        }
    }
    definir(c, posicao);
}

void FormularioZarvo::habilitar(std::initializer_list<Controle> cs, bool sim)
{
    for (Controle c : cs)
        habilitar(c, sim);
}

void FormularioZarvo::mostrar(std::initializer_list<Controle> cs, bool sim)
{
    for (Controle c : cs)
        mostrar(c, sim);
}

void FormularioZarvo::mostrarMensagem(const MensagemZarvo &mensagem)
{
    m_ambiente.janela->Mostrar(mensagem);
}

bool FormularioZarvo::AceitaTecla(Controle c, int codigo, const QString &textoAtual)
{
    const bool digito = codigo >= '0' && codigo <= '9';
    switch (c) {
    case txtMensagem:
    case txtMensagem1:
        return textoAtual.size() < 16 || codigo == 8;
    case txtNumDigitos:
        return digito || codigo == 13 || codigo == 8;
    case txtEnderecoIP:
        return digito || codigo == '.' || codigo == 13 || codigo == 8 || codigo == 3 || codigo == 22
            || codigo == 24;
    case txtCartaoMaster:
    case txtNumero:
    case txtDuracaoSirene:
    case txtTempoAcionamento:
    case txtTempoAcionamentoCU:
    case txtTempoAcPorta:
    case txtTempoAcPorta1:
    case txtTempoBip:
    case txtTempoBip1:
        return digito || codigo == 13 || codigo == 8 || codigo == 3 || codigo == 22 || codigo == 24;
    default:
        return true;
    }
}

int FormularioZarvo::LimiteTexto(Controle c)
{
    switch (c) {
    case txtCartaoMaster:
        return 14;
    case txtNumero:
    case txtTempoAcionamento:
    case txtTempoBip:
    case txtTempoBip1:
    case txtNumDigitos:
    case txtTempoAcionamentoTorniquete:
        return 2;
    case txtDuracaoSirene:
    case txtTempoAcPorta:
        return 3;
    case txtMensagem:
    case txtMensagem1:
    case txtDisplayL1:
    case txtDisplayL2:
        return 16;
    case txtDescricao:
        return 50;
    case txtEnderecoIP:
        return 15;
    default:
        return 0;
    }
}

ResultadoBanco<QList<FormularioZarvo::Local>> FormularioZarvo::LerLocais(Conexao &conexao)
{
    Registros rs = conexao.consultar(
        QStringLiteral("SELECT COD_LOCAL, Descricao FROM LocaisDeAcesso ORDER BY Descricao"));
    if (!rs.ok())
        return rs.erro();
    QList<Local> locais;
    for (rs.primeiro(); !rs.eof(); rs.proximo())
        locais.append({ static_cast<qint32>(rs.inteiro(QStringLiteral("COD_LOCAL"))),
            rs.texto(QStringLiteral("Descricao")) });
    return locais;
}

void FormularioZarvo::Abrir(const QList<Local> &locais)
{
    QList<Item> lugares { item(1504, -1) };
    for (const Local &l : locais)
        lugares.append({ l.descricao, l.codigo, false });
    for (Controle c : { cboLeitorLocal, cboLeitorLocal1, cboLeitorAcessoA, cboLeitorAcessoA1 })
        preencher(c, lugares);
    const QList<Item> sensores { item(1449, 0), item(1452, 1), item(1453, 2), item(1454, 3) };
    const QList<Item> reles { item(1449, 0), item(1450, 1), item(1451, 2) };
    for (int i = 0; i < 2; ++i) {
        preencher(Indice(cboSensor, i), sensores);
        preencher(Indice(cboRele, i), reles);
    }
    preencher(cboMensagem, { item(1473, 0), item(1474, 1), item(1475, 2) });
    QList<Item> funcoes;
    for (int f = 0; f <= 9; ++f)
        funcoes.append(
            { modInternacional::CarregarTexto(1481) + QLatin1Char(' ') + QString::number(f), f,
                false });
    preencher(cboFuncoes, funcoes);
    preencher(cboNivelSeguranca, { item(13544, 0), item(13545, 1), item(13546, 2) });
    PreencherNiveisLFD();
    preencher(cboLeitor,
        { item(2665, 0), item(2666, 1), item(2667, 2), item(2668, 3), item(2669, 4), item(2670, 5),
            item(2715, 6), item(2732, 7), item(2768, 8) });
    preencher(cboLeitorTorniquete1, { item(1450, 0), item(1451, 1) });
    preencher(cboLeitorTorniquete2, { item(1450, 0), item(1451, 1) });
    definir(cboNivelSeguranca, 2);
    definir(cboNivelLFD, 0);
    m_criptografiaInicializada = false;
    preencher(cboCripto, { item(2737, 0), item(2738, 1), item(2766, 2) });
    definir(cboCripto, 0);
    definirTexto(txtCaminho, {});
    definirTexto(txtNomeEmpresa, {});
    CarregarEquipamentosBiometria(true);
    PreencherDigitosVariaveis();
}

void FormularioZarvo::ConcluirAbertura(bool registroVazio)
{
    if (valor(cboLeitor) != 0) {
        mostrar(chkNaoValidaSentidoCartao, false);
    } else {
        mostrar(chkNaoValidaSentidoCartao, true);
        definir(chkNaoValidaSentidoCartao, *m_ambiente.naoValidaSentidoCartaoAtual ? 1 : 0);
    }
    if (registroVazio) {
        chkLeitorHabilitadoGeral_Click(0);
        chkLeitorHabilitadoGeral_Click(1);
    }
}

void FormularioZarvo::cmdIncluirFuncao_Click()
{
    const auto tecla = dadoSelecionado(cboFuncoes);
    if (!tecla)
        return;
    QList<Item> &lista = m_estado[lstFuncoes].itens;
    for (const Item &i : std::as_const(lista)) {
        if (i.dado == *tecla) {
            mostrarMensagem({ 1502, modInternacional::CarregarTexto(1502), modGlobal::vbExclamation,
                m_legendaJanela, false });
            return;
        }
    }
    lista.append({ m_estado[cboFuncoes].itens.at(valor(cboFuncoes)).texto, *tecla, false });
}

void FormularioZarvo::cmdExcluirFuncao_Click()
{
    QList<Item> &lista = m_estado[lstFuncoes].itens;
    if (m_funcaoSelecionada < 0 || m_funcaoSelecionada >= lista.size())
        return;
    lista.removeAt(m_funcaoSelecionada);
    m_funcaoSelecionada = -1;
}

void FormularioZarvo::selecionarFuncaoHabilitada(int posicao)
{
    const auto tamanho = m_estado[lstFuncoes].itens.size();
    m_funcaoSelecionada = posicao >= 0 && posicao < tamanho ? posicao : -1;
}

void FormularioZarvo::cmdAlinhamento_Click(int indice)
{
    m_alinhamento.at(indice) = (m_alinhamento.at(indice) % 3) + 1;
    m_alinhamentoMostrado.at(indice) = m_alinhamento.at(indice);
}

void FormularioZarvo::cmdEscolheArquivo_Click()
{
    const QString atual = texto(txtCaminho);
    const QFileInfo arquivo(atual);
    const QString pasta = atual.isEmpty() ? QString() : arquivo.absolutePath();
    const auto escolhido = m_ambiente.janela->EscolherArquivo(pasta, arquivo.fileName(),
        modInternacional::CarregarTexto(2479),
        modInternacional::CarregarTexto(2480) + QStringLiteral(" (*.CFG)|*.CFG|"));
    if (escolhido)
        definirTexto(txtCaminho, *escolhido);
}

void FormularioZarvo::cmdAvancado_Click()
{
    m_ambiente.configBio->BioLight = dadoSelecionado(cboEquipamentoBiometria) == 3;
    m_ambiente.janela->AbrirConfigBio();
}

void FormularioZarvo::GuardarMensagemAtual()
{
    MensagemDisplay &m = m_mensagens.at(m_mensagemAtual);
    const bool dataHora = marcado(chkDataHora);
    m.Linha1 = dataHora ? MarcadorDataHora() : texto(txtMensagem);
    m.Linha2 = texto(txtMensagem1);
    m.AlinhamentoL1 = dataHora ? 1 : m_alinhamento[0];
    m.AlinhamentoL2 = m_alinhamento[1];
}

// A key that the configuration disables is dropped.
qint32 FormularioZarvo::ValorFuncoesHabilitadas() const
{
    qint32 soma = 0;
    for (const Item &i : m_estado[lstFuncoes].itens) {
        if (m_ambiente.funcoes->at(i.dado).Habilitada)
            soma += 1 << (i.dado + 1);
    }
    return soma;
}

qint32 FormularioZarvo::CalcularDigitosVariaveis() const
{
    qint32 mascara = 0;
    for (const Item &i : m_estado[lstDigitosVariaveis].itens) {
        if (i.marcado)
            mascara += 1 << (i.dado - 1);
    }
    return mascara;
}

qint32 FormularioZarvo::ObterNumeroDigitosSelecionado() const
{
    qint32 maior = 0;
    for (const Item &i : m_estado[lstDigitosVariaveis].itens) {
        if (i.marcado)
            maior = i.dado;
    }
    return maior;
}

// The card typed as master card must not be someone's card nor someone's
// keypad password: the typed text T and its number N (from its leading
// digits) are looked for. The passwords are compared exactly here, not by
// the columns' case-blind comparison.
ResultadoBanco<bool> FormularioZarvo::VerificarCartaoMaster(Conexao &conexao)
{
    m_cartaoMasterEmUso = false;
    const QString t = texto(txtCartaoMaster);
    if (!marcado(chkUtilizaBiometria) || !marcado(chkLumoPermiteCadastramento)
        || t.trimmed().isEmpty())
        return true;
    const QString n = ChaveCartao::NumeroDosDigitosIniciais(t);

    Registros cartoes
        = conexao.consultar(QStringLiteral("SELECT COUNT(*) AS cSenha FROM Cartoes "
                                           "WHERE COD_PESSOA IS NOT NULL AND NUM_CARTAO = ?"),
            { n });
    if (!cartoes.ok())
        return cartoes.erro();
    qint64 emUso = cartoes.inteiro(QStringLiteral("cSenha"));
    for (const char *tabela : { "Funcionarios", "Visitantes" }) {
        Registros senhas
            = conexao.consultar(QStringLiteral("SELECT SenhaAcesso FROM ") + QLatin1String(tabela)
                    + QStringLiteral(" WHERE SenhaAcesso = ? OR SenhaAcesso = ?"),
                { t, n });
        if (!senhas.ok())
            return senhas.erro();
        for (senhas.primeiro(); !senhas.eof(); senhas.proximo()) {
            const QString senha = senhas.texto(QStringLiteral("SenhaAcesso"));
            if (senha == t || senha == n)
                ++emUso;
        }
    }
    m_cartaoMasterEmUso = emUso > 0;
    return !m_cartaoMasterEmUso;
}
