#pragma once

// The reports' sample employee Ana with her passage today at place 1, the
// Portaria. On it, a report run stopped with Escape: Ana chosen in the
// window of accesses by place as the operator chooses her; the Escape sent
// once the run is ready for it; the stopped run checked (no preview, no
// message, the choices as they were) and the next run that goes through.
#include "TesteDialogoRelatorio.h"

#include "PainelProcuraQt.h"
#include "frmSelRelAcessosPorLocal.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace teste {

// Escape sent to the window at the first look of the watcher (every
// `intervalo` ms, on the window's thread as the run lets it run) on which
// the run is ready for it, while `executar` runs; whether it was sent.
inline bool EscaparDurante(QWidget *janela, int intervalo, const std::function<bool()> &pronto,
    const std::function<void()> &executar)
{
    bool enviado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (enviado || !pronto())
            return;
        enviado = true;
        QTest::keyClick(janela, Qt::Key_Escape);
    });
    vigia.start(intervalo);
    executar();
    vigia.stop();
    return enviado;
}

class TesteRelatorioDaAna : public TesteDialogoRelatorio
{
protected:
    void preencher() override
    {
        inserirAna();
        inserirLocais({ QStringLiteral("Portaria") });
        inserirPassagemDeHoje();
    }

    // The window, open and active, Ana chosen; null (the test failed) when
    // it could not be had.
    std::unique_ptr<frmSelRelAcessosPorLocal> abrirComAna()
    {
        auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
        if (!j)
            return j;
        if (!QTest::qWaitForWindowActive(j.get())) {
            ADD_FAILURE() << "the window did not become active";
            return nullptr;
        }
        QTest::mouseClick(j->chkTodosLocais, Qt::LeftButton);
        digitar(j->painel->txtProcura, QStringLiteral("souza"));
        QTest::keyClick(j->painel->txtProcura, Qt::Key_Return);
        duploClique(j->painel->grdProcura, 0);
        EXPECT_EQ(j->painel->grdSelecao->rowCount(), 1);
        if (j->painel->grdSelecao->rowCount() != 1)
            return nullptr;
        return j;
    }

    // The stopped run: no preview, no message, the choices as they were.
    void conferirParado(frmSelRelAcessosPorLocal &j)
    {
        EXPECT_TRUE(j.isVisible());
        EXPECT_NE(j.result(), QDialog::Accepted);
        EXPECT_EQ(previasAbertas(), 0);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(j.chkTodosLocais->isChecked());
        EXPECT_EQ(linhas(j.painel->grdSelecao), QStringList { QStringLiteral("Ana Souza") });
    }

    // The next run goes through: no new message, Ana's passage previewed.
    void conferirSeguinte(frmSelRelAcessosPorLocal &j, qsizetype mensagensAntes)
    {
        EXPECT_EQ(mensagens().size(), mensagensAntes) << mensagens().join(u'|').toStdString();
        EXPECT_EQ(j.result(), QDialog::Accepted);
        EXPECT_EQ(previasAbertas(), 1);
        EXPECT_TRUE(previaPdf().join(u' ').contains(QStringLiteral("Ana Souza")))
            << previaPdf().join(u'|').toStdString();
    }
};

} // namespace teste
