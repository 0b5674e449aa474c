/*
 * Fills combo boxes from database tables and selects entries or text in controls. PreencherCombo
 * builds one SELECT from a FonteCombo and stores each row's key as a 32-bit number in the entry's
 * data. SelecionarItemCombo later looks for that number, so it finds nothing in a list filled
 * without a key column.
 */
#include "modPortarisClientGlobal.h"

#include "Conexao.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace modPortarisClientGlobal {

void SelecionarItemCombo(QComboBox &combo, qint32 valor)
{
    for (int i = 0; i < combo.count(); ++i) {
        bool ok = false;
        // toInt gives 0 for data that is no number, so without ok an entry without data would
        // match a valor of 0. The comparison stands first because it is what sets ok.
        if (combo.itemData(i).toInt(&ok) == valor && ok) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    // Without this the earlier selection would stay and show an entry that does not belong to
    // valor.
    combo.setCurrentIndex(-1);
}

// The original selected the first 999 characters; the whole text is meant.
void SelecionarTexto(QWidget *controle)
{
    if (auto *linha = qobject_cast<QLineEdit *>(controle))
        linha->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(controle); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto *numero = qobject_cast<QAbstractSpinBox *>(controle))
        numero->selectAll();
    else if (auto *texto = qobject_cast<QPlainTextEdit *>(controle))
        texto->selectAll();
    else if (auto *rico = qobject_cast<QTextEdit *>(controle))
        rico->selectAll();
}

platform::database::ErroBanco PreencherCombo(
    QComboBox &combo, platform::database::Conexao &conexao, const FonteCombo &fonte, bool limpar)
{
    if (limpar)
        combo.clear();
    const QString exibicao = QString::fromLatin1(fonte.exibicao);
    const QString chave = fonte.chave ? QString::fromLatin1(fonte.chave) : QString();
    // Names cannot be bound to "?" markers, so they are joined into the text and only the
    // condition's values are bound. Table T, shown column A, key B and condition "C = ?" give
    // "SELECT A,B FROM T WHERE C = ? ORDER BY A".
    QString sql = QStringLiteral("SELECT ") + exibicao;
    if (fonte.chave)
        sql += QLatin1Char(',') + chave;
    sql += QStringLiteral(" FROM ") + QString::fromLatin1(fonte.tabela);
    if (fonte.condicao)
        sql += QStringLiteral(" WHERE ") + QString::fromLatin1(fonte.condicao);
    sql += QStringLiteral(" ORDER BY ") + exibicao;
    platform::database::Registros r = conexao.consultar(sql, fonte.valores);
    if (!r.ok())
        return r.erro();
    for (; !r.eof(); r.proximo()) {
        // The key is tested only when there is one, as otherwise the query has no such column.
        if (r.nulo(exibicao) || (fonte.chave && r.nulo(chave)))
            return platform::database::ErroBanco::outro(
                QStringLiteral("a Null value in %1 of %2")
                    .arg(r.nulo(exibicao) ? exibicao : chave, QString::fromLatin1(fonte.tabela)));
        if (fonte.chave)
            combo.addItem(r.texto(exibicao), static_cast<qint32>(r.inteiro(chave)));
        else
            combo.addItem(r.texto(exibicao));
    }
    return {};
}

} // namespace modPortarisClientGlobal
