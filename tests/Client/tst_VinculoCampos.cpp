// Every kind of field binding, offscreen: a row into the controls, empty
// controls, and the controls back into the bar's edit buffer.
#include "TesteJanelaCadastro.h"

#include "VinculoCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>

namespace {

class Vinculos : public teste::TesteCliente
{
};

TEST_P(Vinculos, EachKindShowsEmptiesAndCopiesBackItsColumn)
{
    CVelBarCadastro bar(conexao(), { QStringLiteral("T"), QStringLiteral("K"), {}, {} });
    QLineEdit texto, inteiro, mascara;
    mascara.setInputMask(QStringLiteral("99:99:99;_"));
    QCheckBox simNao;
    QDateEdit data;
    data.setDisplayFormat(QStringLiteral("dd/MM"));
    QTimeEdit hora;
    QComboBox codigos, posicoes;
    for (int i = 0; i < 3; ++i) {
        codigos.addItem(QString::number(i), 40000 + i);
        posicoes.addItem(QString::number(i));
    }
    VinculoCampos v;
    v.Hoje = [] {
        return QDate(2026, 12, 13);
    };
    v.Adicionar(QStringLiteral("Texto"), &texto);
    v.Adicionar(QStringLiteral("Inteiro"), &inteiro, VinculoCampos::Tipo::Inteiro);
    v.Adicionar(QStringLiteral("Mascara"), &mascara, VinculoCampos::Tipo::Mascara);
    v.Adicionar(QStringLiteral("SimNao"), &simNao, VinculoCampos::Tipo::SimNao);
    v.Adicionar(QStringLiteral("Data"), &data, VinculoCampos::Tipo::Data);
    v.Adicionar(QStringLiteral("Hora"), &hora, VinculoCampos::Tipo::Hora);
    v.Adicionar(QStringLiteral("Codigo"), &codigos, VinculoCampos::Tipo::ItemData);
    v.Adicionar(QStringLiteral("Indice"), &posicoes, VinculoCampos::Tipo::Indice);

    const QVariantMap linha { { QStringLiteral("K"), 1 },
        { QStringLiteral("Texto"), QStringLiteral(" a ") }, { QStringLiteral("Inteiro"), 70000 },
        { QStringLiteral("Mascara"), QStringLiteral("12:3_:__") },
        { QStringLiteral("SimNao"), true },
        { QStringLiteral("Data"), QDateTime(QDate(2031, 5, 1), QTime(13, 14)) },
        { QStringLiteral("Hora"), QTime(7, 30, 5) }, { QStringLiteral("Codigo"), 40002 },
        { QStringLiteral("Indice"), 1 } };
    bar.Tabela({ linha });
    v.Ler(bar);
    EXPECT_EQ(inteiro.text(), QStringLiteral("70000"));
    EXPECT_EQ(mascara.displayText(), QStringLiteral("12:3_:__"));
    EXPECT_EQ(data.date(), QDate(2031, 5, 1));
    EXPECT_EQ(codigos.currentIndex(), 2);
    EXPECT_EQ(posicoes.currentIndex(), 1);

    // Copied back, each value comes as its column keeps it; the date at
    // midnight, the year the picker holds kept though it is not shown.
    bar.EditarRegistro();
    ASSERT_TRUE(bar.Editando());
    v.Gravar(bar);
    QVariantMap esperada = linha;
    esperada[QStringLiteral("Data")] = QDateTime(QDate(2031, 5, 1), QTime(0, 0));
    for (auto i = esperada.cbegin(); i != esperada.cend(); ++i)
        EXPECT_EQ(bar.Campo(i.key()), i.value()) << i.key().toStdString();

    // Emptied: no number, the mask's blanks, today, no entry chosen.
    v.Limpar();
    v.Gravar(bar);
    EXPECT_EQ(mascara.displayText(), QStringLiteral("__:__:__"));
    EXPECT_TRUE(bar.Campo(QStringLiteral("Inteiro")).isNull());
    EXPECT_EQ(
        bar.Campo(QStringLiteral("Data")), QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0))));
    EXPECT_TRUE(bar.Campo(QStringLiteral("Codigo")).isNull());
    EXPECT_TRUE(bar.Campo(QStringLiteral("Indice")).isNull());
    EXPECT_FALSE(bar.Campo(QStringLiteral("SimNao")).toBool());

    // A code no entry carries chooses none.
    bar.CancelaEdicao();
    bar.Tabela({ QVariantMap { { QStringLiteral("K"), 2 }, { QStringLiteral("Codigo"), 5 } } });
    v.Ler(bar);
    EXPECT_EQ(codigos.currentIndex(), -1);
}

PORTARIS_AMBOS_MOTORES(Vinculos);

} // namespace
