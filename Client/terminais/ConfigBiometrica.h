#pragma once

#include <QString>

#include <array>

// The advanced settings of a terminal's fingerprint module, and the holder of
// those values for the terminal register: its values belong to the terminal
// the register shows, whether the dialog is open or not. This is the
// dialog's logic; its sliders are whole positions, its check boxes 0 or 1.
// One instance lives as long as the program (EstadoRegistroZarvos).
class ConfigBiometrica
{
public:
    // The values were taken from the dialog's controls by OK since it was
    // last activated.
    bool Alterado = false;
    // The terminal's module is the "Zarvo Bio Light" (set before showing).
    bool BioLight = false;

    // The held values, as the terminal row stores them.
    qint16 GanhoBio = 0;
    qint16 BrilhoBio = 0;
    qint16 ContrasteBio = 0;
    qint16 SegurancaIdentBio = 0;
    qint16 SegurancaVerifBio = 0;
    qint16 QualidadeRegistroBio = 0;
    qint16 QualidadeVerifBio = 0;
    qint16 FiltroBio = 0;
    qint16 CapturaBio = 0;
    qint16 NumCapturasBio = 0;
    qint16 TempoCaptura = 0;
    qint16 TimeoutIdentificacao = 0;
    qint16 NivelLFD = 0;

    // The dialog's controls.
    enum Controle {
        sldGanho,
        sldBrilho,
        sldContraste,
        sldIdentificacaoSeguranca,
        sldVerificacaoSeguranca,
        sldRegistroQualidade,
        sldVerificacaoQualidade,
        sldCaptura,
        sldTempo,
        chkFiltro,
        chkCaptura,
        kControles
    };
    struct Faixa
    {
        int minimo;
        int maximo;
    };
    static Faixa FaixaDe(Controle controle);

    ConfigBiometrica();

    // The thirteen held values back to their defaults, shown in the
    // controls.
    void RestaurarValoresDefault();

    // Every time the dialog becomes the active window.
    void Ativar();
    // An operator's move of a slider or click of a check box; the slider is
    // kept within its range.
    void Definir(Controle controle, int valor);
    void Ok();
    // Cancelar, and the window's close box.
    void Cancelar();
    // The question of "Restaurar valores padrão" (1567); Yes restores.
    static QString PerguntaRestaurar();

    int Posicao(Controle controle) const { return m_controles.at(controle); }
    // "Ganho: 2": the slider's label with its position.
    QString Rotulo(Controle controle) const;
    // The capture-count slider and its label.
    bool CapturaHabilitada() const { return m_controles[chkCaptura] != 0 && BioLight; }
    bool QualidadeVisivel() const { return !BioLight; }

    // The gain as its slider shows it, and back.
    static int PosicaoDoGanho(int ganho);
    static int GanhoDaPosicao(int posicao);

private:
    void ExibirValores();
    void GuardarValores();

    std::array<int, kControles> m_controles {};
};
