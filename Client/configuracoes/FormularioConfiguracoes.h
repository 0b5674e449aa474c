#pragma once

#include "modConfig.h"

#include <QString>

#include <optional>

class ContextoCliente;

// The settings dialog without its window: the copy of the configuration it
// edits, the checks of its pages with their messages, what a function key's
// controls show and store, the rights, and the save. The run's configuration
// changes only when a save succeeded: Cancel, a failed check or a failed save
// leave it as it was.
class FormularioConfiguracoes
{
public:
    explicit FormularioConfiguracoes(ContextoCliente &contexto);

    // The pages, in the order of their tabs.
    enum Pagina { Zarvos, Crachas, BancoDados, Avancadas, Funcoes, Seguranca };

    // The values the dialog shows and edits.
    modConfig::Configuracao Edicao;

    // Level 4 ("Consulta") may look, not save.
    bool PodeSalvar() const;
    // The security page is the system administrator's only; for anyone
    // else its values pass through a save unchanged.
    bool MostraSeguranca() const;

    // A check that failed: the whole message, the page and the control
    // (its object name) to show; the function-key time's message is a
    // plain warning, the others errors.
    struct Recusa
    {
        QString texto;
        Pagina pagina = Zarvos;
        QString campo;
        bool aviso = false;
    };

    // The terminals page: no mode chosen (comunicacao -1), a TCP port that
    // is no number, or no serial port chosen (portaSerial -1).
    static std::optional<Recusa> ChecarComunicacao(
        qint32 comunicacao, int portaSerial, const QString &portaTCP);

    // The badge page's numbers, as typed, in the order of their checks
    // (margins, sizes, lines, columns, spacings), and the custom paper size.
    struct NumerosEtiqueta
    {
        QString margemSuperior, margemEsquerda, largura, altura, linhas, colunas, distanciaColunas,
            distanciaLinhas;
        bool personalizado = false;
        QString larguraPapel, alturaPapel;
    };
    static std::optional<Recusa> ChecarEtiquetas(const NumerosEtiqueta &n);
    static std::optional<Recusa> ChecarDigitos(const QString &digitos);
    // A number in the user's locale, in the range of a single-precision
    // value.
    static std::optional<float> NumeroReal(const QString &texto);

    // The advanced page's two seconds fields, 1 to 60.
    static bool ValidarSegundos(const QString &texto);
    static std::optional<Recusa> ChecarSegundos(const QString &espera, const QString &busca);
    // The wait for an operator's authorization never passes 15 while typed.
    static QString LimitarEspera(const QString &texto);

    // The security page's numbers as typed, and the complexity box.
    struct NumerosSeguranca
    {
        QString compMinimo, numBloqueio, periodoTroca, reutilizacao;
        bool complexidade = false;
    };
    static std::optional<Recusa> ChecarSeguranca(const NumerosSeguranca &n);
    // The values the checks passed, into Edicao.
    void CopiarSeguranca(const NumerosSeguranca &n);

    // What a function key's controls hold.
    struct TelaFuncao
    {
        bool habilitada = false;
        bool dataHora = false;
        QString linha1, linha2, tempo;
        bool permitirVisitantes = false, porta1 = false, porta2 = false, zona = false,
             numeroEntradas = false, rota = false, antipassback = false, biometria = false;
        qint32 catraca = 0;
    };
    // The controls of a stored key, with its rules applied: a key checking
    // the route checks no anti-passback, a key without the time zone checks
    // no number of entries; a disabled key shows nothing.
    static TelaFuncao MostrarFuncao(const modConfig::DadosFuncao &f);
    static modConfig::DadosFuncao GravarFuncao(const TelaFuncao &t);
    static std::optional<Recusa> ChecarTempoFuncao(bool habilitada, const QString &tempo);
    static constexpr int kTempoMaximoFuncao = 15;
    // The one character that stands for the date and time on line 1.
    static QString MarcadorDataHora();

    // A whole number typed in a digits-only field; nullopt for an empty
    // text or one that is not digits alone.
    static std::optional<qint64> Numero(const QString &texto);

    // Writes Edicao back (modConfig::SalvarConfiguracoes) and makes it the
    // run's configuration. Refused for level 4; without the administrator's
    // rights the security values stay those of the run.
    enum class Resultado { Salvo, Recusado, Falhou };
    [[nodiscard]] Resultado Salvar(QString *erro = nullptr);

private:
    ContextoCliente &m_contexto;
};
