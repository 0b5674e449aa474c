// The windows of the link to the REP manager's database offscreen, as the
// operator sees them, with the main database and the REP manager's database
// on each engine: the settings window and the employers a company is linked
// to.
#include "AmbienteRep.h"
#include "TesteJanela.h"

#include "DadosGerenciadorRep.h"
#include "frmCadEmpresas.h"
#include "frmCadEmpresasRep.h"
#include "frmCadFuncionarios.h"
#include "frmConfigGerenciadorRep.h"
#include "frmConfiguracoes.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using teste::Motor;

// Shared steps for the windows that work with the REP manager's link. A test creates a REP
// database, calls guardar to store and load the link, and then opens a window, which shows what
// the link's state was at that moment. The remaining helpers turn grids, messages and the audit
// trail into values that can be compared in one expectation, or stand in for the operator's mouse.
class JanelasRep : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function only, so it is
        // checked again here before anything else is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The language is set before a window is opened, because the tests compare captions with
        // fixed texts.
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("1")));
    }

    std::unique_ptr<frmConfigGerenciadorRep> abrirConfig()
    {
        return abrir<frmConfigGerenciadorRep>(QStringLiteral("frmConfigGerenciadorRep"));
    }

    // Stores an enabled link to this REP database and loads it into the context, as a window
    // opened later takes it from there. The password is encrypted before it is stored. The ASSERT
    // at the end leaves only this helper: the calling test goes on, with the failure recorded.
    void guardar(const teste::BancoGerenciadorRep &rep, const QString &cpf)
    {
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(rep, contexto->Cifrel().CriptText(QStringLiteral("segredo")),
                QStringLiteral("SQLOLEDB.1"), cpf));
        CGerenciadorRepBD &r = contexto->GerenciadorRep();
        // GetServidor may give no value at all; that counts as a link that is off, and the ASSERT
        // below then reports it.
        r.IntegracaoRepHabilitada
            = r.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
        ASSERT_TRUE(r.IntegracaoRepHabilitada);
    }

    QVariant coluna(const char *nome)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text.
        // Callers pass literals.
        return valor(QStringLiteral("SELECT %1 FROM ConfiguracoesIntegracao")
                         .arg(QString::fromLatin1(nome)));
    }

    // Counts only the audit entries of this integration, so entries of other kinds written during
    // a test do not disturb the number.
    qint64 entradas()
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ?"),
            { QStringLiteral("INTEGRACAO GERENCIADOR ZARVO REP") });
    }

    // The texts shown, by number; one with the error's details counts.
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        // The numbers come back in the order the messages appeared, and a message shown twice is
        // listed twice. Messages outside the given numbers are passed over, so a test can ask
        // about one without listing the rest.
        QList<qint32> achados;
        for (const auto &p : roteiro->pedidos) {
            for (qint32 id : ids) {
                if (p.texto.startsWith(texto(id)))
                    achados << id;
            }
        }
        return achados;
    }

    // The grid's rows, each its three cells joined by "|".
    static QStringList celulas(const QTableWidget *grade)
    {
        // Each of the three cells must hold an item, the blank last row included, as the items are
        // used without a null check. That blank row reads "||".
        QStringList t;
        for (int i = 0; i < grade->rowCount(); ++i)
            t << QStringLiteral("%1|%2|%3")
                     .arg(grade->item(i, 0)->text(), grade->item(i, 1)->text(),
                         grade->item(i, 2)->text());
        return t;
    }

    // Employee 40, Ana, of that department, with time-clock data: PIS
    // 012054321097, numbers 5 to 8.
    void ana(qint32 depto, bool biometrica, const QString &senha)
    {
        // The employee is created first, since the time-clock row refers to her by number 40.
        // Double verification is always stored as off; the biometric flag and the password are the
        // caller's choice.
        funcionarioDeTeste(40,
            { { QStringLiteral("Nome"), QStringLiteral("Ana") },
                { QStringLiteral("COD_DEPARTAMENTO"), depto } });
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                            "Numero, NumeroProx, NumeroBarras, Matricula, VerificaBio, "
                            "DuplaVerificacao, Senha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { 40, QStringLiteral("ANA"), QStringLiteral("012054321097"), QStringLiteral("5"),
                QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), biometrica, false,
                senha });
    }

    // A click on the box itself (the widget spans the window's width).
    static void marcar(QCheckBox &caixa)
    {
        // mouseClick aims at the middle of the widget by default, which in a wide box lies beyond
        // its label, where a click does not toggle it. Six pixels from the left, at half height,
        // hits the indicator.
        QTest::mouseClick(&caixa, Qt::LeftButton, {}, QPoint(6, caixa.height() / 2));
    }

    // Every control shown lies inside the window at its opening size.
    static void cabe(QWidget &janela)
    {
        // Positions are compared in the window's own coordinates, starting at 0, 0, so where the
        // window stands on the screen plays no part.
        const QRect area = janela.rect();
        for (QWidget *w : janela.findChildren<QWidget *>()) {
            // Controls of the layout not in use are hidden and may lie anywhere. Widgets without a
            // name are skipped as well, among them parts Qt builds inside its own controls.
            if (!w->isVisibleTo(&janela) || w->objectName().isEmpty())
                continue;
            // A widget's own geometry is relative to its parent, which may be a frame, so its
            // corner is mapped to the window first.
            const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area.contains(r)) << w->objectName().toStdString();
            EXPECT_FALSE(r.isEmpty()) << w->objectName().toStdString();
        }
    }
};

TEST_P(JanelasRep, AnActiveServerLinkShowsItsValuesAndOkStoresIt)
{
    // PostgreSQL is fixed here whatever engine the main database uses, because a server link is
    // what brings up the server's layout.
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    guardar(*rep, QStringLiteral("11111111111"));
    auto j = abrirConfig();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Integração Gerenciador Zarvo REP"));
    EXPECT_TRUE(j->chkHabilitaGerenciador->isChecked());
    EXPECT_EQ(j->chkHabilitaGerenciador->text(), QStringLiteral("&Habilitado"));
    EXPECT_TRUE(j->OptSql->isChecked());
    EXPECT_FALSE(j->OptAccess->isVisible());
    // The server's layout.
    for (QWidget *w :
        std::initializer_list<QWidget *> { j->lblServer, j->txtCaminhoBD, j->lblNomeBD,
            j->txtNomeBD, j->lblUsuario, j->txtUsuario, j->lblSenha, j->txtSenha, j->lblProvedor,
            j->cboProvedor, j->txtCpfResponsavel, j->cmdTestar, j->cmdOK, j->cmdCancelar }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_FALSE(j->lblCaminhoMDB->isVisible());
    EXPECT_FALSE(j->cmdEscolheArquivo->isVisible());
    EXPECT_EQ(j->lblServer->text(), QStringLiteral("Servidor:"));
    EXPECT_EQ(j->lblNomeBD->text(), QStringLiteral("Nome DB:"));
    EXPECT_EQ(j->txtCaminhoBD->text(), rep->caminhoBD());
    EXPECT_EQ(j->txtNomeBD->text(), rep->nomeBD());
    EXPECT_EQ(j->txtUsuario->text(), rep->usuario());
    // The column holds the encrypted text; the box gets the plain one, with its characters masked.
    EXPECT_EQ(j->txtSenha->text(), QStringLiteral("segredo"));
    EXPECT_EQ(j->txtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j->cboProvedor->currentText(), texto(13737));
    EXPECT_EQ(j->txtCpfResponsavel->text(), QStringLiteral("11111111111"));
    cabe(*j);

    // The CPF is typed with its punctuation and stored as digits: 529.982.247-25 becomes
    // 52998224725.
    digitar(j->txtCpfResponsavel, QStringLiteral("529.982.247-25"));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(13661) });
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(coluna("Cpf").toString(), QStringLiteral("52998224725"));
    // The password was saved again by this OK, and must have been encrypted again on the way.
    EXPECT_NE(coluna("Senha").toString(), QStringLiteral("segredo"));
    EXPECT_EQ(entradas(), 1);
    EXPECT_TRUE(contexto->GerenciadorRepHabilitado());
    // Saving leaves the link enabled but no connection to the REP database open.
    EXPECT_EQ(contexto->GerenciadorRep().Connection(), nullptr);
}

TEST_P(JanelasRep, AnInactiveLinkOpensEmptyTestsAConnectionAndAsksBeforeDisabling)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    auto j = abrirConfig();
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->chkHabilitaGerenciador->isChecked());
    EXPECT_FALSE(j->cmdOK->isEnabled());
    // The responsible person's CPF can be filled in even with the link off, unlike the
    // connection's boxes checked next.
    EXPECT_TRUE(j->txtCpfResponsavel->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *> {
             j->txtCaminhoBD, j->txtUsuario, j->txtSenha, j->cmdTestar, j->lblCaminhoMDB })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The file's layout until the first tick.
    EXPECT_TRUE(j->lblCaminhoMDB->isVisible());
    EXPECT_EQ(j->lblCaminhoMDB->text(), QStringLiteral("Caminho MDB:"));
    EXPECT_FALSE(j->lblServer->isVisible());
    EXPECT_FALSE(j->txtNomeBD->isVisible());
    EXPECT_FALSE(j->cboProvedor->isVisible());
    EXPECT_TRUE(j->txtCaminhoBD->text().isEmpty());
    cabe(*j);

    // The first tick changes three things at once: the boxes become available, the server's layout
    // replaces the file's, and the database name and user get their defaults. The password stays
    // empty for the operator.
    marcar(*j->chkHabilitaGerenciador);
    ASSERT_TRUE(j->chkHabilitaGerenciador->isChecked());
    EXPECT_TRUE(j->lblServer->isVisible());
    EXPECT_TRUE(j->txtNomeBD->isVisible());
    EXPECT_TRUE(j->cboProvedor->isVisible());
    EXPECT_TRUE(j->cmdOK->isEnabled());
    EXPECT_TRUE(j->txtCaminhoBD->isEnabled());
    EXPECT_EQ(j->txtNomeBD->text(), QStringLiteral("GerenciadorZarvoRep"));
    EXPECT_EQ(j->txtUsuario->text(), QStringLiteral("USR_GERENCIADOR"));
    EXPECT_TRUE(j->txtSenha->text().isEmpty());
    cabe(*j);

    digitar(j->txtCaminhoBD, rep->caminhoBD());
    digitar(j->txtNomeBD, rep->nomeBD());
    digitar(j->txtUsuario, rep->usuario());
    digitar(j->txtSenha, QStringLiteral("segredo"));
    QTest::mouseClick(j->cmdTestar, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(13662) });
    // A successful test leaves its connection in the context's link object. It is still there
    // after the message, and only closing the window ends it, as the last check shows.
    EXPECT_NE(contexto->GerenciadorRep().Connection(), nullptr);

    // Cleared, OK asks; No stores nothing and closes.
    marcar(*j->chkHabilitaGerenciador);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    roteiro->respostas = { modGlobal::vbNo };
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    // The message log was not emptied since the connection test, so its message comes first and
    // the question second.
    EXPECT_EQ(mensagens(), (QStringList { texto(13662), texto(13663) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbYesNo);
    EXPECT_FALSE(j->isVisible());
    // The connection tested above was never confirmed with the box ticked, so the stored link is
    // as disabled as at the start.
    EXPECT_FALSE(coluna("Habilitada").toBool());
    EXPECT_EQ(entradas(), 0);
    // The test's connection closes with the window.
    EXPECT_EQ(contexto->GerenciadorRep().Connection(), nullptr);
}

TEST_P(JanelasRep, RefusalsKeepTheWindowOpenWithTheFocusOnTheirBox)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    guardar(*rep, QStringLiteral("11111111111"));
    auto j = abrirConfig();
    ASSERT_TRUE(j);
    // hasFocus is true only in the active window, and the checks below depend on it.
    QApplication::setActiveWindow(j.get());
    // The same CPF as in the saving test with its last check digit changed. The first ten digits,
    // weighted 11 down to 2, add up to 347; 347 mod 11 is 6 and 11 - 6 = 5, so a final 4 is wrong.
    digitar(j->txtCpfResponsavel, QStringLiteral("52998224724"));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mostradas({ 13772 }), QList<qint32> { 13772 });
    // The value carries buttons and icon together. The mask 0x70 keeps the icon's bits, which are
    // then compared with the critical icon.
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x70, modGlobal::vbCritical);
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(j->txtCpfResponsavel->hasFocus());
    // The CPF is still wrong, yet the next OK reports the missing connection value: the
    // connection's boxes are checked before the CPF. The focus goes to the first of them, not to
    // the emptied password.
    digitar(j->txtSenha, QString());
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mostradas({ 13772, 13665 }), (QList<qint32> { 13772, 13665 }));
    EXPECT_TRUE(j->txtCaminhoBD->hasFocus());
    // Neither refusal has written anything: the stored CPF is the one from guardar and no entry
    // was added.
    EXPECT_EQ(coluna("Cpf").toString(), QStringLiteral("11111111111"));
    EXPECT_EQ(entradas(), 0);
    QTest::mouseClick(j->cmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(j->isVisible());
}

TEST_P(JanelasRep, AStoredFileLinkOpensInTheFileLayoutWithItsChooser)
{
    // A REP database on SQLite is a file, and a stored link of that kind is what opens the window
    // in the file's layout.
    PORTARIS_BANCO_REP(arquivo, Motor::SQLite);
    guardar(*arquivo, QStringLiteral("11111111111"));
    auto j = abrirConfig();
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->OptSql->isChecked());
    EXPECT_TRUE(j->lblCaminhoMDB->isVisible());
    EXPECT_FALSE(j->lblServer->isVisible());
    EXPECT_TRUE(j->cmdEscolheArquivo->isVisible());
    EXPECT_TRUE(j->cmdEscolheArquivo->isEnabled());
    EXPECT_FALSE(j->txtNomeBD->isVisible());
    EXPECT_FALSE(j->cboProvedor->isVisible());
    EXPECT_EQ(j->txtCaminhoBD->text(), arquivo->caminhoBD());
    cabe(*j);

    // "..." opens in the file's folder; the file chosen goes into the box.
    const QString pasta = QFileInfo(arquivo->caminhoBD()).absolutePath();
    QString titulo, diretorio;
    // Has to be queued before the click, since the chooser is modal and the click returns only
    // when it closes. The lambda runs in the chooser's event loop and notes its title and folder
    // before accepting. If no file dialog is found, both texts stay empty and the checks fail.
    QTimer::singleShot(0, qApp, [&] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            titulo = d->windowTitle();
            diretorio = d->directory().absolutePath();
            // fileNameEdit is the object name Qt gives the name box in its own file dialog, so
            // this step needs that dialog and not one drawn by the platform.
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("outro.db"));
            // accept is protected in QFileDialog but public in QDialog. The cast only gets past
            // the access rule: the call is virtual and still runs the file dialog's version.
            static_cast<QDialog *>(d)->accept();
        }
    });
    QTest::mouseClick(j->cmdEscolheArquivo, Qt::LeftButton);
    EXPECT_EQ(titulo, texto(2479));
    EXPECT_EQ(diretorio, pasta);
    // Only a name was typed; the box receives the full path, made with the folder the chooser was
    // in.
    EXPECT_EQ(j->txtCaminhoBD->text(), pasta + QStringLiteral("/outro.db"));

    // A server instead: its layout and its defaults.
    QTest::mouseClick(j->OptSql, Qt::LeftButton);
    // Changing from file to server empties the path, as a file's path is no server name, and
    // brings the same defaults as the first tick on an empty link.
    EXPECT_TRUE(j->OptSql->isChecked());
    EXPECT_TRUE(j->lblServer->isVisible());
    EXPECT_FALSE(j->cmdEscolheArquivo->isVisible());
    EXPECT_TRUE(j->txtCaminhoBD->text().isEmpty());
    EXPECT_EQ(j->txtNomeBD->text(), QStringLiteral("GerenciadorZarvoRep"));
    cabe(*j);
}

// The employers of the REP manager's database, with one company's links.
class JanelaEmpresasRep : public JanelasRep
{
protected:
    // Employers "Alfa" (linked by its CNPJ), "Bruno" (no CNPJ, linked by its
    // CPF) and "Centro" (not linked), in that order.
    void preparar(teste::BancoGerenciadorRep &rep)
    {
        // Inserts one employer and returns its id, which the links below need. The CEI is made
        // from the name, so that a row mixed up with another would show in the comparison.
        const auto empregador = [&rep](const char *nome, const char *cnpj, const char *cpf) {
            return rep.inserir(QStringLiteral("Empregador"),
                QVariantMap { { QStringLiteral("RazaoSocial"), QString::fromUtf8(nome) },
                    { QStringLiteral("Cnpj"), QString::fromUtf8(cnpj) },
                    { QStringLiteral("Cpf"), QString::fromUtf8(cpf) },
                    { QStringLiteral("Cei"),
                        QString(QStringLiteral("CEI-") + QString::fromUtf8(nome)) } });
        };
        const qint64 a = empregador("Alfa", "11.222.333/0001-81", "");
        const qint64 b = empregador("Bruno", "", "529.982.247-25");
        empregador("Centro", "22.333.444/0001-90", "");
        // Both links belong to company 7, the number the tests open the window for. Each carries
        // the document it was linked by, a CNPJ for Alfa and a CPF for Bruno.
        for (const auto &[id, documento] :
            { std::pair { a, "11.222.333/0001-81" }, std::pair { b, "529.982.247-25" } })
            exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                                "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
                { 7, id, QString::fromUtf8(documento) });
        // The link must be enabled before frmCadEmpresasRep is constructed, so preparar has to run
        // first.
        guardar(rep, QStringLiteral("11111111111"));
    }

    // Each row becomes its three texts and an "x" if ticked. An unticked row ends in a bare "|",
    // as the row of Centro does.
    static QStringList itens(const QTreeWidget *lista)
    {
        QStringList t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lista->topLevelItem(i);
            t << QStringLiteral("%1|%2|%3|%4")
                     .arg(item->text(0), item->text(1), item->text(2),
                         item->checkState(0) == Qt::Checked ? QStringLiteral("x") : QString());
        }
        return t;
    }

    // Runs the window modally and presses a button once it is open.
    static std::optional<QList<EmpregadoresRep::Empregador>> abrirEApertar(
        frmCadEmpresasRep &j, QPushButton *botao)
    {
        // AbrirJanela returns only when the window is closed, so the press is queued first and
        // delivered once the window's event loop runs.
        QTimer::singleShot(0, qApp, [botao] { QTest::mouseClick(botao, Qt::LeftButton); });
        return j.AbrirJanela();
    }
};

TEST_P(JanelaEmpresasRep, ListsTheEmployersTicksTheLinksAndHandsOverTheTickedOnes)
{
    // This loop chooses the engine of the REP database, while the test's parameter chooses that of
    // the main one, so the mixed pairs are covered too.
    for (Motor motor : { Motor::SQLite, Motor::PostgreSQL }) {
        SCOPED_TRACE(motor == Motor::SQLite ? "file" : "server");
        // The links name employers by the ids of a REP database. Those of the previous round have
        // to go, or they would stay beside the new ones.
        exec(QStringLiteral("DELETE FROM EmpresaEmpregadorREP"));
        PORTARIS_BANCO_REP(rep, motor);
        preparar(*rep);
        frmCadEmpresasRep j(*contexto, nullptr, 7);
        j.show();
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Informe as Empresas do REP"));
        EXPECT_EQ(j.btnIncluir->text(), QStringLiteral("&Incluir"));
        EXPECT_EQ(j.btnFechar->text(), QStringLiteral("Cancelar"));
        const QTreeWidgetItem *cabecalho = j.lstEmpresasRep->headerItem();
        EXPECT_EQ(cabecalho->text(0), QStringLiteral("Empresa"));
        EXPECT_EQ(cabecalho->text(1), QStringLiteral("CNPJ/CPF"));
        EXPECT_EQ(cabecalho->text(2), QStringLiteral("Cei"));
        cabe(j);
        QStringList lista = itens(j.lstEmpresasRep);
        // Sorted before comparing, so the check does not rest on the order in which an engine
        // returns the rows.
        lista.sort();
        EXPECT_EQ(lista,
            (QStringList { QStringLiteral("Alfa|11.222.333/0001-81|CEI-Alfa|x"),
                QStringLiteral("Bruno|529.982.247-25|CEI-Bruno|x"),
                QStringLiteral("Centro|22.333.444/0001-90|CEI-Centro|") }));

        // Cancelar hands over nothing, whatever was ticked.
        j.lstEmpresasRep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Cancelling gives no value, which differs from an empty list: the latter would mean that
        // the operator confirmed with nothing ticked.
        EXPECT_EQ(abrirEApertar(j, j.btnFechar), std::nullopt);

        // "&Incluir": the ticked ones, in list order.
        frmCadEmpresasRep k(*contexto, nullptr, 7);
        QStringList esperados;
        for (int i = 0; i < k.lstEmpresasRep->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = k.lstEmpresasRep->topLevelItem(i);
            // Alfa is linked and gets unticked, Centro is not linked and gets ticked. The result
            // can therefore match only if it follows the ticks and not the stored links.
            const bool marcar = item->text(0) != QLatin1String("Alfa");
            item->setCheckState(0, marcar ? Qt::Checked : Qt::Unchecked);
            if (marcar)
                esperados << item->text(0) + QLatin1Char('|') + item->text(1);
        }
        const auto escolhidos = abrirEApertar(k, k.btnIncluir);
        // The test stops here without a value, because the list is dereferenced next.
        ASSERT_TRUE(escolhidos);
        QStringList obtidos;
        for (const EmpregadoresRep::Empregador &e : *escolhidos)
            obtidos << e.razaoSocial + QLatin1Char('|') + e.documento;
        EXPECT_EQ(obtidos, esperados);
        EXPECT_TRUE(roteiro->pedidos.isEmpty());
    }
}

TEST_P(JanelaEmpresasRep, AnUnreachableDatabaseOffersNothingToHandOver)
{
    // The row is enabled and well formed, a server on a local port where none is expected to
    // listen, so the failure comes from connecting and not from missing settings.
    exec(QStringLiteral("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = 1, "
                        "CaminhoBD = ?, NomeBD = ?"),
        { true, QStringLiteral("127.0.0.1:1"), QStringLiteral("rep") });
    contexto->GerenciadorRep().IntegracaoRepHabilitada
        = contexto->GerenciadorRep()
              .GetServidor(conexao(), contexto->Cifrel(), false)
              .value_or(false);
    frmCadEmpresasRep j(*contexto, nullptr, 7);
    j.show();
    EXPECT_EQ(mostradas({ 7603 }), QList<qint32> { 7603 });
    EXPECT_EQ(j.lstEmpresasRep->topLevelItemCount(), 0);
    EXPECT_FALSE(j.btnIncluir->isEnabled());
    // No button press is queued this time, so the call has to return by itself. If it waited for
    // the operator, the test would hang here.
    EXPECT_EQ(j.AbrirJanela(), std::nullopt);
    // The failed connection also leaves the link reported as not enabled in the context.
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
}

TEST_P(JanelasRep, TheEmployeeWindowShowsItsTimeClockFrameOnlyWithTheLinkOn)
{
    // Here the REP database uses the same engine as the main one, so the frame is tried with a
    // file link and with a server link.
    PORTARIS_BANCO_REP(rep, GetParam());
    qint32 empresa = 0;
    const qint32 depto = departamentoDeTeste(empresa);
    // She gets both the biometric flag and a password. The window shows the password mode for such
    // a row, as checked further down.
    ana(depto, true, QStringLiteral("1234"));
    // Off first: the frame is not there, and the window is the shorter.
    auto sem = abrir<frmCadFuncionarios>(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(sem);
    EXPECT_FALSE(sem->Frame2->isVisible());
    // Kept for the comparison with the link on. The window itself is destroyed before guardar, so
    // the second one is built anew with the link enabled.
    const int alturaSem = sem->height();
    cabe(*sem);
    sem.reset();

    guardar(*rep, QStringLiteral("52998224725"));
    auto j = abrir<frmCadFuncionarios>(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->Frame2->isVisible());
    EXPECT_GT(j->height(), alturaSem);
    cabe(*j);
    const struct
    {
        const char *rotulo;
        const char *texto;
    } rotulos[] = { { "lblPis", "Pis:" }, { "lblNumTeclado", "Número Teclado:" },
        { "lblNumCartaoBarras", "Número Cartão Barras:" },
        { "lblNumCartaoProx", "Número Cartão Prox:" }, { "lblMatriculaGerenciador", "Matrícula:" },
        { "lblVerificacao", "Verificação" }, { "lblSenhaGerenciador", "Senha:" },
        { "lblConfirmaSenhaGerenciador", "Confirma Senha:" } };
    for (const auto &r : rotulos) {
        // The labels are looked up by object name. A missing one stops the test, since its text is
        // read next.
        auto *l = j->findChild<QLabel *>(QString::fromLatin1(r.rotulo));
        ASSERT_TRUE(l) << r.rotulo;
        EXPECT_EQ(l->text(), QString::fromUtf8(r.texto));
    }
    QStringList modos;
    // The order of the modes matters as much as their texts: the positions are used as the
    // DadosGerenciadorRep values below.
    for (int i = 0; i < j->cboVerificacao->count(); ++i)
        modos << j->cboVerificacao->itemText(i);
    EXPECT_EQ(modos,
        (QStringList { QStringLiteral("Desabilitado"), QStringLiteral("Biométrico"),
            QStringLiteral("Dupla"), QStringLiteral("Senha") }));
    // The stored row, its password verifying.
    EXPECT_EQ(j->txtPis->text(), QStringLiteral("012054321097"));
    EXPECT_EQ(j->txtNumTeclado->text(), QStringLiteral("5"));
    EXPECT_EQ(j->txtNumCartaoProx->text(), QStringLiteral("6"));
    EXPECT_EQ(j->txtNumCartaoBarras->text(), QStringLiteral("7"));
    EXPECT_EQ(j->txtMatriculaGerenciador->text(), QStringLiteral("8"));
    EXPECT_EQ(j->cboVerificacao->currentIndex(), DadosGerenciadorRep::Senha);
    EXPECT_TRUE(j->txtSenhaGerenciador->isVisible());
    EXPECT_EQ(j->txtSenhaGerenciador->echoMode(), QLineEdit::Password);
    // Before "Editar" the boxes are for reading only, though the frame is shown.
    EXPECT_FALSE(j->txtPis->isEnabled());

    // Editing: another mode hides the passwords; the PIS box takes digits
    // only.
    j->Acao(Ferramenta::Editar)->trigger();
    EXPECT_TRUE(j->txtPis->isEnabled());
    j->cboVerificacao->setCurrentIndex(DadosGerenciadorRep::Biometrico);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand for the window to react as it would to the operator.
    emit j->cboVerificacao->activated(DadosGerenciadorRep::Biometrico);
    EXPECT_FALSE(j->txtSenhaGerenciador->isVisible());
    EXPECT_FALSE(j->lblConfirmaSenhaGerenciador->isVisible());
    j->txtPis->clear();
    j->txtPis->setFocus();
    // Typed key by key, as a text set by the program would not pass through a validator. The
    // letter and the dash are dropped: "12a-3" leaves "123".
    QTest::keyClicks(j->txtPis, QStringLiteral("12a-3"));
    EXPECT_EQ(j->txtPis->text(), QStringLiteral("123"));
    // Leaving the bar-code box fills the empty numbers from it.
    for (QLineEdit *t : { j->txtNumTeclado, j->txtNumCartaoProx, j->txtMatriculaGerenciador })
        t->clear();
    j->txtNumCartaoBarras->setFocus();
    j->txtNumCartaoBarras->setText(QStringLiteral("90"));
    // setText does not emit editingFinished, so leaving the box is imitated by sending it. The
    // other three were cleared beforehand because only empty numbers are filled.
    emit j->txtNumCartaoBarras->editingFinished();
    EXPECT_EQ(j->txtNumTeclado->text(), QStringLiteral("90"));
    EXPECT_EQ(j->txtNumCartaoProx->text(), QStringLiteral("90"));
    EXPECT_EQ(j->txtMatriculaGerenciador->text(), QStringLiteral("90"));
    // Ends the edit, so that the window is not destroyed in the middle of it with the changed
    // numbers pending.
    j->Acao(Ferramenta::Cancelar)->trigger();
}

TEST_P(JanelasRep, TheCompanyWindowShowsItsEmployersAndTheSaveFollowsInTheRepManager)
{
    PORTARIS_BANCO_REP(rep, GetParam());
    {
        // The link is still off, so the frame is hidden. The block destroys this window before
        // guardar turns the link on.
        auto sem = abrir<frmCadEmpresas>(QStringLiteral("frmCadEmpresas"));
        ASSERT_TRUE(sem);
        EXPECT_FALSE(sem->Frame1->isVisible());
    }
    guardar(*rep, QStringLiteral("52998224725"));
    const auto empregador = [&rep](const char *nome, const char *cnpj) {
        return rep->inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QString::fromLatin1(nome) },
                { QStringLiteral("Cnpj"), QString::fromLatin1(cnpj) },
                { QStringLiteral("Cei"),
                    QString(QStringLiteral("CEI-") + QString::fromLatin1(nome)) } });
    };
    const qint64 alfa = empregador("Alfa", "11.222.333/0001-81");
    const qint64 beta = empregador("Beta", "22.333.444/0001-90");
    qint32 empresa = 0;
    const qint32 depto = departamentoDeTeste(empresa);
    exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                        "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
        { empresa, alfa, QStringLiteral("11.222.333/0001-81") });
    // Ana belongs to the department just created, and so to this company. She is there to show
    // that saving the company also carries its employees' data to the REP database.
    ana(depto, false, QString());

    auto j = abrir<frmCadEmpresas>(QStringLiteral("frmCadEmpresas"));
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->Frame1->isVisible());
    EXPECT_EQ(j->Frame1->title(), QStringLiteral("Empresas REP"));
    EXPECT_EQ(j->btnAddEmpresa->text(), QStringLiteral("Adicionar Empresa"));
    EXPECT_EQ(j->btnRemoverEmpresa->text(), QStringLiteral("Remover Empresa"));
    QStringList cabecalho;
    for (int c = 0; c < 3; ++c)
        cabecalho << j->grdEmpresasRep->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabecalho,
        (QStringList {
            QStringLiteral("Empresa"), QStringLiteral("CNPJ/CPF"), QStringLiteral("Cei") }));
    cabe(*j);
    // Its link, then the empty last row; nothing to remove while browsing.
    EXPECT_EQ(celulas(j->grdEmpresasRep),
        (QStringList { QStringLiteral("Alfa|11.222.333/0001-81|CEI-Alfa"), QStringLiteral("||") }));
    EXPECT_FALSE(j->btnRemoverEmpresa->isEnabled());
    EXPECT_FALSE(j->btnAddEmpresa->isEnabled());

    j->Acao(Ferramenta::Editar)->trigger();
    EXPECT_TRUE(j->btnAddEmpresa->isEnabled());
    // Row 1 is the blank last row: selecting it gives nothing to remove. Row 0, the link to Alfa,
    // does.
    j->grdEmpresasRep->setCurrentCell(1, 0);
    EXPECT_FALSE(j->btnRemoverEmpresa->isEnabled());
    j->grdEmpresasRep->setCurrentCell(0, 0);
    ASSERT_TRUE(j->btnRemoverEmpresa->isEnabled());
    QTest::mouseClick(j->btnRemoverEmpresa, Qt::LeftButton);
    EXPECT_EQ(celulas(j->grdEmpresasRep), QStringList { QStringLiteral("||") });
    EXPECT_FALSE(j->btnRemoverEmpresa->isEnabled());
    // What the picker hands over replaces the rows; only the save stores it.
    EmpregadoresRep::Empregador b;
    b.empregadorId = static_cast<qint32>(beta);
    b.razaoSocial = QStringLiteral("Beta");
    b.documento = QStringLiteral("22.333.444/0001-90");
    b.cei = QStringLiteral("CEI-Beta");
    // Hands the choice to the register's logic as the picker would, without opening its modal
    // window; Ajusta_Grid then puts it on the grid.
    j->Cadastro().DefinirEmpresasRep({ b });
    j->Ajusta_Grid();
    // Alfa was removed from the grid and replaced, but its link is still in the database: these
    // changes wait for the save.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE "
                                    "EmpregadorId = ?"),
                  { alfa }),
        1);
    j->Acao(Ferramenta::Salvar)->trigger();
    // The rest makes sense only after a completed save. If it was refused, the messages shown are
    // printed to tell why.
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE "
                                    "Cod_Empresa = ? AND EmpregadorId = ?"),
                  { empresa, beta }),
        1);
    // With the link to Beta found above, a total of one shows that the save replaced the links and
    // did not add to them.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP")), 1);
    // Her time-clock data reach the employer now linked.
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM Empregado WHERE EmpregadorId = ? "
                                        "AND Pis = ?"),
                     { beta, QStringLiteral("012054321097") })
                  .toInt(),
        1);
    EXPECT_EQ(celulas(j->grdEmpresasRep),
        (QStringList { QStringLiteral("Beta|22.333.444/0001-90|CEI-Beta"), QStringLiteral("||") }));
    EXPECT_TRUE(mostradas({ 3612 }).isEmpty());

    // The REP manager's database failing: shown, the company stays saved.
    ASSERT_TRUE(rep->conexao().executar(QStringLiteral("DROP TABLE Empregado")).ok());
    j->Acao(Ferramenta::Editar)->trigger();
    digitar(j->txtCidade, QStringLiteral("Recife"));
    j->Acao(Ferramenta::Salvar)->trigger();
    // The edit ends in spite of the failure, because the company itself was saved. The error is
    // shown and the new city is in the main database.
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(mostradas({ 3612 }), QList<qint32> { 3612 });
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Cidade FROM Empresas WHERE COD_EMPRESA = ?"), { empresa })
            .toString(),
        QStringLiteral("Recife"));
}

TEST_P(JanelasRep, WithoutTheResponsibleCpfACompanySaveIsRefused)
{
    PORTARIS_BANCO_REP(rep, GetParam());
    // The link is enabled, but its CPF is a single blank, which must count as no CPF.
    guardar(*rep, QStringLiteral(" "));
    auto j = abrir<frmCadEmpresas>(QStringLiteral("frmCadEmpresas"));
    ASSERT_TRUE(j);
    j->Acao(Ferramenta::Novo)->trigger();
    digitar(j->txtDescricao, QStringLiteral("Vestrel"));
    j->Acao(Ferramenta::Salvar)->trigger();
    // The refusal keeps the window in edit mode, so that what was typed is not lost, and puts the
    // focus on the CNPJ box.
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_EQ(mostradas({ 13773 }), QList<qint32> { 13773 });
    EXPECT_EQ(j->focusWidget(), j->txtCNPJ);
    // The check comes before the insert: no company reached the table.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 0);
}

// Each fixture class is a suite of its own. JanelaEmpresasRep derives from JanelasRep but does not
// inherit its instantiation, so both are listed.
PORTARIS_AMBOS_MOTORES(JanelasRep);
PORTARIS_AMBOS_MOTORES(JanelaEmpresasRep);

} // namespace
