#include "CampoNumeroCartao.h"

#include <shared/modPortarisClientGlobal.h>

#include <QKeyEvent>

CampoNumeroCartao::CampoNumeroCartao(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(TamanhoMaximo);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (m_manterZeros)
            return;
        const QString aceito = TextoAceito(texto);
        if (aceito != texto)
            setText(aceito);
    });
}

bool CampoNumeroCartao::TeclaAceita(
    int tecla, Qt::KeyboardModifiers modificadores, const QString &texto)
{
    if (modificadores & Qt::ControlModifier)
        return tecla == Qt::Key_C || tecla == Qt::Key_V || tecla == Qt::Key_X;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Backspace)
        return true;
    if (texto.isEmpty())
        return true;
    return texto.size() == 1 && texto.at(0) >= QLatin1Char('0') && texto.at(0) <= QLatin1Char('9');
}

QString CampoNumeroCartao::TextoAceito(const QString &texto)
{
    return modPortarisClientGlobal::RemoverZerosIniciais(texto);
}

void CampoNumeroCartao::keyPressEvent(QKeyEvent *evento)
{
    if (!TeclaAceita(evento->key(), evento->modifiers(), evento->text())) {
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}
