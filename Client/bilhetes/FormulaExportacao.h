#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The formula area of the export layout editor, without widgets: the
// template as the item buttons build it (the operator never types into it),
// the example line that shows a sample of each item, undo and clear, and the
// texts the {E/S} item writes for each ticket type with the labels of the
// ticket-type list. Questions go through the injected services; messages
// through the program's box.
class FormulaExportacao
{
public:
    enum class Botao {
        Dia,
        Mes,
        Ano2,
        Ano4,
        Hora,
        Minuto,
        Cartao,
        IDExportacao,
        Pessoa,
        Nome,
        Tipo,
        Zarvo,
        Texto,
        Sequencial,
        Local,
    };

    // The longest formula the buttons build: an item is refused when the
    // formula and the item together pass kLimite (the blank between them
    // is not counted, so a formula can reach kLimite + 1).
    static constexpr int kLimite = 250;
    static constexpr int kTextoLivre = 40;
    static constexpr int kQuantidadeTextos = 12;
    static constexpr int kQuantidadeTipos = 11;

    // The editor's caption (a text number), title of its prompts and boxes.
    explicit FormulaExportacao(qint32 titulo);

    // An input box: the prompt and the proposed answer; nullopt when
    // cancelled.
    std::function<std::optional<QString>(const QString &prompt, const QString &proposta)>
        PedirTexto;
    // The ticket-type text dialog: the title and the text; the text the
    // operator confirmed, or the one given when cancelled.
    std::function<QString(const QString &titulo, const QString &texto)> LeTexto;
    // The digits of a sequence's sample in a rebuilt example (0 to 9).
    std::function<int()> DigitoAleatorio;

    const QString &Formula() const { return m_formula; }
    const QString &Exemplo() const { return m_exemplo; }
    bool DesfazerHabilitado() const { return !m_formula.isEmpty(); }

    // A stored formula shown: the example rebuilt from it.
    void Definir(const QString &formula, const QDateTime &agora);
    // Appends the item; false (with message 2475) when it does not fit.
    [[nodiscard]] bool AdicionarItemFormula(const QString &item);
    // A button of the area: its item and, when appended, its sample.
    // Asks what the card, sequence and free-text items need. True when an
    // item was appended.
    bool Adicionar(Botao botao, const QDateTime &agora);
    // Removes the last item and the sample it added.
    void Desfazer();
    void Limpar();
    // The example line again from the formula.
    void MontarExemplo(const QDateTime &agora);

    // The texts of the ticket types: 0 entry, 1 exit, 2 to 11 function keys
    // 0 to 9.
    const QString &TextoTipoBilhete(int indice) const { return m_textos.at(indice); }
    // Loaded from a row (an empty one takes its default) or reset; the
    // list's labels follow.
    void CarregarTextos(const std::array<QString, kQuantidadeTextos> &textos);
    void RestaurarTextos();
    // The label of entry k of the ticket-type list (0 entry and exit, 1 to
    // 10 function keys 0 to 9).
    const QString &RotuloTipoBilhete(int k) const { return m_rotulos.at(k); }
    // Button k beside the ticket-type list: asks its text or texts.
    void DefinirTextoTipoBilhete(int k);

    static QString FormulaPadrao();
    static QString TextoPadrao(int indice);

private:
    void acrescentar(const QString &item, const QString &amostra);
    std::optional<QString> itemCartao(QString &amostra);
    std::optional<QString> itemSequencial(QString &amostra);
    std::optional<QString> itemTexto(QString &amostra);
    void rotular();
    void aviso(qint32 texto) const;

    qint32 m_titulo;
    QString m_formula;
    QString m_exemplo;
    // The length of each item's sample in the example, in formula order:
    // undo takes exactly the last one away.
    QList<qsizetype> m_amostras;
    std::array<QString, kQuantidadeTextos> m_textos;
    std::array<QString, kQuantidadeTipos> m_rotulos;
};
