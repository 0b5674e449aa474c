#pragma once

#include "JanelaRelatorio.h"

#include <QDateTime>

#include <functional>

class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The selection dialogs of the location reports: a check list of locations
// with "Todos" first, a period, or both; OK and Cancel. OK checks the
// period, runs the report through the run sequence and closes once the
// preview is open; a refusal or an empty result leaves the dialog open with
// its choices.
class JanelaLocais : public JanelaRelatorio
{
    Q_OBJECT

public:
    enum class Periodo {
        Nenhum,
        DoMes, // from the first of the month at 00:00 to now, to the minute
        DoDia, // today from 00:00 to 23:59, seconds 00
    };
    struct Configuracao
    {
        QString nome;
        qint32 caption = 0;
        bool lista = false;
        // "Todos" ticked as the list opens, and with it every location.
        bool todosAoAbrir = false;
        Periodo periodo = Periodo::Nenhum;
        // An end before the start is refused with text 4605.
        bool conferePeriodo = true;
        std::function<PedidoRelatorio(const QList<qint32> &, const QDateTime &, const QDateTime &)>
            pedido;
    };

    JanelaLocais(Configuracao configuracao, PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent);

    QGroupBox *fraLista = nullptr;
    ListaComTodosQt *lstLocais = nullptr;
    QGroupBox *fraPeriodo = nullptr;
    QLabel *lblInicio = nullptr;
    QLabel *lblFim = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    void Confirmar() override;

private:
    void MontarLista(QVBoxLayout *coluna);
    void MontarPeriodo(QVBoxLayout *coluna, const QDateTime &agora);
    void MontarBotoes(QVBoxLayout *coluna);

    Configuracao m_configuracao;
};
