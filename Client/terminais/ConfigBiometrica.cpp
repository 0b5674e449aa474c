#include "ConfigBiometrica.h"

#include "modInternacional.h"

#include <algorithm>
#include <cmath>

namespace {

struct DescricaoControle
{
    ConfigBiometrica::Faixa faixa;
    // The label's text; 0 for the check boxes, which have none.
    qint32 rotulo;
};

constexpr std::array<DescricaoControle, ConfigBiometrica::kControles> Controles { {
    { { 1, 4 }, 1554 }, // sldGanho
    { { 0, 100 }, 1555 }, // sldBrilho
    { { 0, 100 }, 1556 }, // sldContraste
    { { 6, 9 }, 1558 }, // sldIdentificacaoSeguranca
    { { 1, 9 }, 1559 }, // sldVerificacaoSeguranca
    { { 30, 100 }, 1565 }, // sldRegistroQualidade
    { { 10, 100 }, 1571 }, // sldVerificacaoQualidade
    { { 0, 10 }, 1562 }, // sldCaptura
    { { 1, 7 }, 1563 }, // sldTempo
    { { 0, 1 }, 0 }, // chkFiltro
    { { 0, 1 }, 0 }, // chkCaptura
} };

int dentro(ConfigBiometrica::Controle controle, int valor)
{
    const auto faixa = ConfigBiometrica::FaixaDe(controle);
    return std::clamp(valor, faixa.minimo, faixa.maximo);
}

} // namespace

ConfigBiometrica::Faixa ConfigBiometrica::FaixaDe(Controle controle)
{
    return Controles.at(controle).faixa;
}

ConfigBiometrica::ConfigBiometrica()
{
    RestaurarValoresDefault();
}

void ConfigBiometrica::RestaurarValoresDefault()
{
    GanhoBio = 2;
    BrilhoBio = 40;
    ContrasteBio = 20;
    SegurancaIdentBio = 8;
    SegurancaVerifBio = 5;
    QualidadeRegistroBio = 40;
    QualidadeVerifBio = 30;
    FiltroBio = 0;
    CapturaBio = 0;
    NumCapturasBio = 5;
    TempoCaptura = 5;
    TimeoutIdentificacao = 70;
    NivelLFD = 0;
    ExibirValores();
}

void ConfigBiometrica::Ativar()
{
    Alterado = false;
    ExibirValores();
}

void ConfigBiometrica::Definir(Controle controle, int valor)
{
    m_controles.at(controle) = dentro(controle, valor);
}

void ConfigBiometrica::Ok()
{
    GuardarValores();
}

void ConfigBiometrica::Cancelar()
{
    Alterado = false;
}

QString ConfigBiometrica::PerguntaRestaurar()
{
    return modInternacional::CarregarTexto(1567);
}

QString ConfigBiometrica::Rotulo(Controle controle) const
{
    const qint32 id = Controles.at(controle).rotulo;
    if (id == 0)
        return {};
    return modInternacional::CarregarTexto(id) + QStringLiteral(": ")
        + QString::number(m_controles.at(controle));
}

int ConfigBiometrica::PosicaoDoGanho(int ganho)
{
    // A gain that is no power of two shows at the nearest position; one of 0
    // or below, which no terminal holds, at the first.
    if (ganho <= 0)
        return FaixaDe(sldGanho).minimo;
    return dentro(sldGanho, static_cast<int>(std::lround(std::log2(ganho) + 1)));
}

int ConfigBiometrica::GanhoDaPosicao(int posicao)
{
    return 1 << (dentro(sldGanho, posicao) - 1);
}

// A held value outside its slider's range shows at the nearest end; the
// held value itself changes only by OK.
void ConfigBiometrica::ExibirValores()
{
    m_controles[sldGanho] = PosicaoDoGanho(GanhoBio);
    m_controles[sldBrilho] = dentro(sldBrilho, BrilhoBio);
    m_controles[sldContraste] = dentro(sldContraste, ContrasteBio);
    m_controles[sldIdentificacaoSeguranca] = dentro(sldIdentificacaoSeguranca, SegurancaIdentBio);
    m_controles[sldVerificacaoSeguranca] = dentro(sldVerificacaoSeguranca, SegurancaVerifBio);
    m_controles[sldRegistroQualidade] = dentro(sldRegistroQualidade, QualidadeRegistroBio);
    m_controles[sldVerificacaoQualidade] = dentro(sldVerificacaoQualidade, QualidadeVerifBio);
    m_controles[sldCaptura] = dentro(sldCaptura, NumCapturasBio);
    m_controles[sldTempo] = dentro(sldTempo, TempoCaptura);
    m_controles[chkFiltro] = qAbs(FiltroBio) != 0 ? 1 : 0;
    m_controles[chkCaptura] = qAbs(CapturaBio) != 0 ? 1 : 0;
}

void ConfigBiometrica::GuardarValores()
{
    GanhoBio = static_cast<qint16>(GanhoDaPosicao(m_controles[sldGanho]));
    BrilhoBio = static_cast<qint16>(m_controles[sldBrilho]);
    ContrasteBio = static_cast<qint16>(m_controles[sldContraste]);
    SegurancaIdentBio = static_cast<qint16>(m_controles[sldIdentificacaoSeguranca]);
    SegurancaVerifBio = static_cast<qint16>(m_controles[sldVerificacaoSeguranca]);
    QualidadeRegistroBio = static_cast<qint16>(m_controles[sldRegistroQualidade]);
    QualidadeVerifBio = static_cast<qint16>(m_controles[sldVerificacaoQualidade]);
    FiltroBio = static_cast<qint16>(m_controles[chkFiltro]);
    CapturaBio = static_cast<qint16>(m_controles[chkCaptura]);
    NumCapturasBio = static_cast<qint16>(m_controles[sldCaptura]);
    TempoCaptura = static_cast<qint16>(m_controles[sldTempo]);
    Alterado = true;
}
