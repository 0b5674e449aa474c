#pragma once

#include <QList>
#include <QString>

#include <memory>

// A check list whose first entry is "Todos", without widgets: entry 0 is
// never a record; ticking or unticking it ticks or unticks every entry; it
// is ticked exactly when every other entry is. The list keeps the count of
// ticked record entries, on which the dialogs enable their OK. The widget
// reports each tick the operator makes and mirrors the list afterwards.
class ListaComTodos
{
public:
    struct Entrada
    {
        QString texto;
        qint32 chave = 0;
    };

    // teclaEspaco: the space key is swallowed (the lists of most dialogs);
    // without it the space key ticks as a click does.
    explicit ListaComTodos(bool teclaEspaco = true);

    // Fills the list: "Todos" (texto, key 0) first, only when there is at
    // least one record. Nothing ticked, no current entry, count 0.
    void Preencher(const QString &todos, const QList<Entrada> &registros);

    int Quantidade() const { return static_cast<int>(m_entradas.size()); }
    const Entrada &Item(int indice) const { return m_entradas.at(indice); }
    bool Marcada(int indice) const { return m_marcas.value(indice); }
    // Ticked record entries; entry 0 never counts.
    int Contagem() const { return m_contagem; }
    // The keys of the ticked record entries in list order.
    QList<qint32> Chaves() const;

    // The current entry (-1: none), as the list control has it.
    int Atual() const { return m_atual; }
    void DefinirAtual(int indice) { m_atual = indice; }

    // Entry k now shows marcada. A tick that comes right after a swallowed
    // space key, or while there is no current entry, changes that entry
    // alone; otherwise the "Todos" rules apply (and make entry 0 current
    // when it was entry 0). False when the skip flag took the tick.
    [[nodiscard]] bool Marcar(int k, bool marcada);
    // A tick set by the program, outside the "Todos" rules (a stored
    // choice loaded); AjustarTodos then sets the count and entry 0.
    void MarcarSemRegras(int k, bool marcada);
    void AjustarTodos();

    // The space key pressed in the list: true when the list must not act on
    // it. The skip flag is set only for a control that ticks anyway
    // (acaoDoControle); one that honours the swallowed key needs none, and
    // a flag left set would eat the operator's next real tick.
    [[nodiscard]] bool TeclaEspaco(bool acaoDoControle);
    bool Pular() const { return *m_pular; }
    // Several lists of one dialog that share one skip flag.
    void PartilharPulo(const ListaComTodos &outra) { m_pular = outra.m_pular; }

private:
    bool m_teclaEspaco;
    QList<Entrada> m_entradas;
    QList<bool> m_marcas;
    int m_contagem = 0;
    int m_atual = -1;
    std::shared_ptr<bool> m_pular = std::make_shared<bool>(false);
};
