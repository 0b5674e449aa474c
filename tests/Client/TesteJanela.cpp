#include "TesteJanela.h"

#include "RegistroJanelas.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

namespace teste {

void TesteJanela::SetUp()
{
    TesteCliente::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    modGlobal::DefinirCaixaMensagem(roteiro);
}

QWidget *TesteJanela::abrirRegistrada(const QString &nome, qint32 nivel)
{
    contexto->OperadorSessao.NivelDeAcesso = nivel;
    const auto registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(nome);
    EXPECT_NE(declaracao, nullptr) << nome.toStdString();
    QWidget *j = declaracao ? declaracao->fabrica(*contexto, nullptr) : nullptr;
    if (j)
        j->show();
    return j;
}

void TesteJanela::digitar(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

QString TesteJanela::texto(qint32 id)
{
    return modInternacional::CarregarTexto(id);
}

} // namespace teste
