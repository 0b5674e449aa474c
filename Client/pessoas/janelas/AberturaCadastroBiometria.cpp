#include "AberturaCadastroBiometria.h"

#include "ApoioCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"
#include "RegistroJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QWidget>

namespace AberturaCadastroBiometria {

bool Disponivel()
{
    return RegistroJanelas::Programa().Existe(QString::fromLatin1(Janela));
}

bool Abrir(ContextoCliente &contexto, QWidget *origem, const QString &nome, const QString &cartao,
    const QString &codigo, bool modal)
{
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *d = registro.Procurar(QString::fromLatin1(Janela));
    if (!d)
        return false;
    for (QWidget *aberta : QApplication::topLevelWidgets())
        if (aberta->objectName() == QLatin1String(Janela) && aberta->isVisible())
            aberta->close();
    QWidget *dono = origem ? origem->window() : nullptr;
    QWidget *w = d->fabrica(contexto, dono);
    if (!w)
        return false;
    if (!QMetaObject::invokeMethod(w, "CadastroFuncionario", Q_ARG(QString, nome),
            Q_ARG(QString, cartao), Q_ARG(QString, codigo))) {
        delete w;
        return false;
    }
    auto *dialogo = qobject_cast<QDialog *>(w);
    if (modal && dialogo) {
        dialogo->exec();
        delete dialogo;
        return true;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool AbrirPessoa(ContextoCliente &contexto, QWidget *origem, const QString &nome, qint32 codPessoa,
    const QString &cartaoMostrado, bool modal)
{
    QString codigo;
    if (const auto erro
        = CadastroFuncionarios::GetCodigoDeBarras(contexto.Conexao(), codPessoa, codigo);
        !erro.ok()) {
        MostrarErroBanco(erro);
        return false;
    }
    if (codigo.isEmpty())
        codigo = cartaoMostrado.trimmed();
    return Abrir(contexto, origem, nome, codigo, QString::number(codPessoa), modal);
}

} // namespace AberturaCadastroBiometria
