#pragma once

#include "SequenciaRelatorio.h"

#include <QDateTime>
#include <QVariantList>

#include <optional>

// The card lists the main window runs itself: cards held by employees, by
// visitors, the free cards and the provisional cards of a period.
namespace RelatoriosCartoes {

enum class Lista { Funcionarios, Visitantes, Livres, Provisorios };

struct Definicao
{
    Lista lista;
    QString ferramenta; // the main window's tool
    QString comando; // of PortarisData
    QString layout;
    qint32 textoVazio; // the none-found message
    qint32 tituloVazio; // its title
};

const QList<Definicao> &Definicoes();
std::optional<Definicao> DaFerramenta(const QString &ferramenta);
// By tool, command or layout name.
std::optional<Definicao> DoNome(const QString &nome);

// What the record picker of the provisional cards returned.
struct EscolhaProvisorios
{
    // The picker's TipoResultado: 2 every record of the period, 3 the chosen
    // ones; anything else was a cancel.
    qint32 tipoResultado = 0;
    // The chosen records are card numbers (else employee codes).
    bool porCartao = false;
    QVariantList chaves;
    QDateTime inicio;
    QDateTime fim;
};

// The command of a simple list (employees, visitors, free cards); agora is
// the moment a free card must not be lent at.
platform::relatorio::ComandoHierarquico Comando(Lista lista, const QDateTime &agora);
// The two levels of the provisional cards: the employees with a card whose
// validity overlaps the period, by name, and under each its cards.
platform::relatorio::ComandoHierarquico ComandoProvisorios(const EscolhaProvisorios &escolha);

// A run as the main window makes it: the layout with its date labels
// ("dd/mm/yyyy Hh:Nn": the moment, or the chosen period).
PedidoRelatorio Pedido(Lista lista, const QDateTime &agora);
PedidoRelatorio PedidoProvisorios(const EscolhaProvisorios &escolha);

// The values of the picker's result for a mode's caption: text 3627 chose
// employees, text 206 (the same as 1304) card numbers.
bool ResultadoPorCartao(const QString &resultadoPor);

} // namespace RelatoriosCartoes
