#pragma once

// A report dialog's window test: the previews its runs open are found among
// the top-level windows, counted and read back as PDFs, and closed after
// the test; the check lists ticked as the operator ticks them.
#include "TesteJanela.h"

#include "../relatorio/AmbienteRelatorios.h"
#include "LeituraLenta.h"
#include "ListaComTodosQt.h"
#include "PreviaRelatorio.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

namespace teste {

class TesteDialogoRelatorio : public TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        preencher();
    }
    // The rows the fixture's reports read, put in the test's database once
    // it and the window's base are there.
    virtual void preencher() { }
    void TearDown() override
    {
        QList<QPointer<QWidget>> abertas;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<PreviaRelatorio *>(w))
                abertas << w;
        }
        for (const auto &w : abertas)
            delete w.data();
        TesteJanela::TearDown();
    }

    // The previews open, as the operator sees them (shown).
    static QList<PreviaRelatorio *> previas()
    {
        QList<PreviaRelatorio *> l;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<PreviaRelatorio *>(w); p && p->isVisible())
                l << p;
        }
        return l;
    }
    static int previasAbertas() { return int(previas().size()); }

    // The one preview open, as a PDF read back (after its caption when
    // asked); empty when there is none, the export's error when it fails.
    QStringList previaPdf(bool comTitulo = false)
    {
        const auto l = previas();
        if (l.size() != 1)
            return {};
        const QString arquivo = pasta.filePath(QStringLiteral("previa.pdf"));
        QString erro;
        if (!l.first()->ExportarPdf(arquivo, &erro))
            return { erro };
        const QStringList linhas = linhasPdf(arquivo);
        return comTitulo ? QStringList { l.first()->windowTitle() } + linhas : linhas;
    }

    static QStringList entradas(const ListaComTodosQt *lista)
    {
        QStringList l;
        for (int i = 0; i < lista->count(); ++i)
            l << lista->item(i)->text();
        return l;
    }

    // Ticks (or unticks) entry k as a click does: the entry becomes current
    // first.
    static void marcar(ListaComTodosQt *lista, int k, bool marcado = true)
    {
        lista->setCurrentRow(k);
        lista->item(k)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    static void desmarcar(ListaComTodosQt *lista, int k) { marcar(lista, k, false); }
    // A tick as the list view gives it: the entry becomes current, then
    // shows its new state.
    static void clicar(ListaComTodosQt *lista, int k)
    {
        marcar(lista, k, lista->item(k)->checkState() != Qt::Checked);
    }

    // The reports' sample employee: Ana Souza, employee 1, in department 10
    // "Vendas" of company 1 "Alfa", where the other employees work too.
    void inserirAna(bool bloqueada = false)
    {
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas')"));
        inserirFuncionario(1, QStringLiteral("Ana Souza"), bloqueada);
    }
    // An employee of department 10.
    void inserirFuncionario(qint32 codigo, const QString &nome, bool bloqueado = false)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { codigo });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                            "Bloqueado) VALUES (?, ?, 10, ?)"),
            { codigo, nome, bloqueado });
    }
    // Access locations `primeiro`, the next, ... with these names, none
    // asking for a password.
    void inserirLocais(const QStringList &nomes, qint32 primeiro = 1)
    {
        for (qsizetype i = 0; i < nomes.size(); ++i)
            exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                                "VALUES (?, ?, ?)"),
                { qint32(primeiro + i), nomes.at(i), false });
    }
    // Employee 1's passage at location 1, through terminal 3, at the start of
    // today.
    void inserirPassagemDeHoje()
    {
        inserirZarvo(conexao(), 3);
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (1, 1, 10, 3, ?, 1)"),
            { QDateTime(QDate::currentDate(), QTime(0, 0)) });
    }

    // The access records read through the slow view (on PostgreSQL), each
    // read first waiting `segundos` on the server.
    void lerDevagar(int segundos)
    {
        for (const QString &sql : comandosLeituraLenta(segundos))
            exec(sql);
    }
    // The statements of this database's sessions that wait in the slow view.
    int leiturasDormindo()
    {
        const auto r = conexao().consultar(consultaLeiturasDormindo());
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.vazio() ? -1 : int(r.linhas().constFirst().constFirst().toLongLong());
    }

    QTemporaryDir pasta;
};

} // namespace teste
