#pragma once

#include "ui_AbaCartoesProvisorios.h"

#include <QWidget>

#include <functional>

class CartoesProvisoriosFuncionario;

// The employee window's provisional-cards tab: the cards lent to him, the
// Incluir, Alterar and Excluir buttons under them and the editor frame
// below, hidden while the operator browses. Its rules are
// CartoesProvisoriosFuncionario's. Its controls are drawn in
// AbaCartoesProvisorios.ui.
class AbaCartoesProvisorios : public QWidget, public Ui::AbaCartoesProvisorios
{
    Q_OBJECT

public:
    // pessoa gives the employee shown (0 for a new one).
    AbaCartoesProvisorios(CartoesProvisoriosFuncionario &cartoes, std::function<qint32()> pessoa,
        QWidget *parent = nullptr);

    // The clock of a new card's period.
    std::function<QDateTime()> Agora;

    void Mostrar();
    void Bloquear(bool bloquear);

private:
    void Incluir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Fechar();
    void Abrir();
    int LinhaAtual() const;

    CartoesProvisoriosFuncionario &m_cartoes;
    std::function<qint32()> m_pessoa;
    // 1 while a card is added, 2 while the current one is changed.
    int m_modo = 0;
    bool m_bloqueado = true;
};
