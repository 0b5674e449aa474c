// Every kind of field binding, offscreen: a row into the controls, empty
// controls, and the controls back into the bar's edit buffer.
#include "TesteJanelaCadastro.h"

#include "CampoNumeroCartao.h"
#include "VinculoCampos.h"

#include <QApplication>
#include <QClipboard>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>

namespace {

// Puts CVelBarCadastro rows through VinculoCampos into real widgets and back, and drives the
// card-number box by keys, clipboard and setText. In the binding tests Tabela gives the bar its
// rows, Ler fills the controls from the current one, and Gravar copies the controls into the edit
// buffer, where Campo reads the outcome. Gravar therefore comes after EditarRegistro. Limpar
// empties the controls, and Hoje is replaced in the tests that call it, so no result depends on
// the day of the run. The card box needs no bar.
class Vinculos : public teste::TesteCliente
{
};

TEST_P(Vinculos, EachKindShowsEmptiesAndCopiesBackItsColumn)
{
    // The rows are handed over with Tabela further down, so the test itself never creates a table
    // T.
    CVelBarCadastro bar(conexao(), { QStringLiteral("T"), QStringLiteral("K"), {}, {} });
    QLineEdit texto, inteiro, mascara;
    // The part after the semicolon makes the underscore the blank character. On a masked box
    // text() leaves blanks out and displayText() keeps them, which is why the checks of a
    // half-filled value read displayText().
    mascara.setInputMask(QStringLiteral("99:99:99;_"));
    QCheckBox simNao;
    QDateEdit data;
    data.setDisplayFormat(QStringLiteral("dd/MM"));
    QTimeEdit hora;
    QComboBox codigos, posicoes;
    // The codes differ from the positions, so the two combo kinds cannot pass for each other:
    // 40002 must choose index 2 through the item data, while posicoes carries no data and goes by
    // position alone.
    for (int i = 0; i < 3; ++i) {
        codigos.addItem(QString::number(i), 40000 + i);
        posicoes.addItem(QString::number(i));
    }
    VinculoCampos v;
    v.Hoje = [] {
        return QDate(2026, 12, 13);
    };
    // Bound without a Tipo, the text must come back exactly as it was, so " a " keeps both its
    // blanks.
    v.Adicionar(QStringLiteral("Texto"), &texto);
    v.Adicionar(QStringLiteral("Inteiro"), &inteiro, VinculoCampos::Tipo::Inteiro);
    v.Adicionar(QStringLiteral("Mascara"), &mascara, VinculoCampos::Tipo::Mascara);
    v.Adicionar(QStringLiteral("SimNao"), &simNao, VinculoCampos::Tipo::SimNao);
    v.Adicionar(QStringLiteral("Data"), &data, VinculoCampos::Tipo::Data);
    v.Adicionar(QStringLiteral("Hora"), &hora, VinculoCampos::Tipo::Hora);
    v.Adicionar(QStringLiteral("Codigo"), &codigos, VinculoCampos::Tipo::ItemData);
    v.Adicionar(QStringLiteral("Indice"), &posicoes, VinculoCampos::Tipo::Indice);

    // The values would show a loss on the way: blanks round the text, an integer too big for 16
    // bits, a mask filled by half, a date with a time of day and a time with seconds.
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
    // Gravar writes into the edit buffer, so nothing after this line means anything unless the
    // edit has begun.
    ASSERT_TRUE(bar.Editando());
    v.Gravar(bar);
    QVariantMap esperada = linha;
    esperada[QStringLiteral("Data")] = QDateTime(QDate(2031, 5, 1), QTime(0, 0));
    // The loop also compares K, which has no control, so a write-back that disturbed an unbound
    // column would fail here.
    for (auto i = esperada.cbegin(); i != esperada.cend(); ++i)
        EXPECT_EQ(bar.Campo(i.key()), i.value()) << i.key().toStdString();

    // Emptied: no number, the mask's blanks, today, no entry chosen.
    v.Limpar();
    // The same edit is still open and the buffer holds the values compared above, so a Null below
    // proves that an emptied control overwrites its column and does not just skip it.
    v.Gravar(bar);
    EXPECT_EQ(mascara.displayText(), QStringLiteral("__:__:__"));
    EXPECT_TRUE(bar.Campo(QStringLiteral("Inteiro")).isNull());
    EXPECT_EQ(
        bar.Campo(QStringLiteral("Data")), QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0))));
    // With no entry chosen both combos are at index -1. The column must get Null, not -1 and not
    // the first entry's value.
    EXPECT_TRUE(bar.Campo(QStringLiteral("Codigo")).isNull());
    EXPECT_TRUE(bar.Campo(QStringLiteral("Indice")).isNull());
    EXPECT_FALSE(bar.Campo(QStringLiteral("SimNao")).toBool());

    // A code no entry carries chooses none.
    bar.CancelaEdicao();
    // The entries carry 40000 to 40002, so 5 matches none, and falling back on the first entry
    // would show as index 0. The row also lacks the other bound columns, which Ler has to put up
    // with.
    bar.Tabela({ QVariantMap { { QStringLiteral("K"), 2 }, { QStringLiteral("Codigo"), 5 } } });
    v.Ler(bar);
    EXPECT_EQ(codigos.currentIndex(), -1);
}

TEST_P(Vinculos, TheTextDateTimeInvertedAndTransformedKindsKeepTheirRules)
{
    CVelBarCadastro bar(conexao(), { QStringLiteral("T"), QStringLiteral("K"), {}, {} });
    QLineEdit aparado, nuloSeVazio, digitado, cifrado, uf;
    QCheckBox rota;
    QDateTimeEdit bloqueio;
    bloqueio.setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    VinculoCampos v;
    v.Hoje = [] {
        return QDate(2026, 12, 13);
    };
    v.Adicionar(QStringLiteral("CEP"), &aparado, VinculoCampos::Tipo::AparadoOuNulo);
    v.Adicionar(QStringLiteral("Fone"), &nuloSeVazio, VinculoCampos::Tipo::NuloSeVazio);
    v.Adicionar(QStringLiteral("CNPJ"), &digitado, VinculoCampos::Tipo::DigitadoOuNulo);
    // Login joins a kind with a transform, and the kind's rule comes first: " bia" is trimmed and
    // then stored as "cifra:bia", while an empty box stays Null and does not become a bare
    // "cifra:".
    v.Adicionar(QStringLiteral("Login"), &cifrado, VinculoCampos::Tipo::NuloSeVazio);
    v.Adicionar(QStringLiteral("UF"), &uf, VinculoCampos::Tipo::Maiusculas);
    v.Adicionar(QStringLiteral("IgnorarRota"), &rota, VinculoCampos::Tipo::NaoSim);
    v.Adicionar(QStringLiteral("FimBloqueio"), &bloqueio, VinculoCampos::Tipo::DataHora);
    // A reversible stand-in for the cipher: what is stored is never what is
    // shown.
    v.Transformar(
        QStringLiteral("Login"),
        [](const QVariant &x) { return QVariant(QStringLiteral("cifra:") + x.toString()); },
        [](const QVariant &x) { return QVariant(x.toString().mid(6)); });

    const QDateTime fim(QDate(2027, 1, 2), QTime(17, 45));
    // mid(6) drops the six characters of "cifra:", so the stored "cifra:ana" must be shown as
    // "ana".
    bar.Tabela({ QVariantMap { { QStringLiteral("K"), 1 },
        { QStringLiteral("Login"), QStringLiteral("cifra:ana") },
        { QStringLiteral("IgnorarRota"), false }, { QStringLiteral("FimBloqueio"), fim } } });
    v.Ler(bar);
    EXPECT_EQ(cifrado.text(), QStringLiteral("ana"));
    // NaoSim shows the opposite of its column: the stored false ticks the box.
    EXPECT_TRUE(rota.isChecked());
    EXPECT_EQ(bloqueio.dateTime(), fim);

    // One text put into one box, and what its column must then hold.
    struct Caso
    {
        const char *nome;
        QLineEdit *caixa;
        QString coluna;
        QString digitado;
        QVariant gravado; // invalid: Null
    };
    // The kinds differ in what counts as empty. AparadoOuNulo trims first, so "   " gives Null.
    // NuloSeVazio gives Null only for a box with nothing in it, so "  " is trimmed to an empty
    // string. DigitadoOuNulo gives Null for blanks too, but otherwise keeps the blanks round the
    // text.
    const QList<Caso> casos {
        { "trimmed", &aparado, QStringLiteral("CEP"), QStringLiteral(" 01310-100 "),
            QStringLiteral("01310-100") },
        { "trimmed, blank", &aparado, QStringLiteral("CEP"), QStringLiteral("   "), {} },
        { "null when empty", &nuloSeVazio, QStringLiteral("Fone"), QString(), {} },
        { "blanks give ''", &nuloSeVazio, QStringLiteral("Fone"), QStringLiteral("  "), QString() },
        { "else trimmed", &nuloSeVazio, QStringLiteral("Fone"), QStringLiteral(" 11 "),
            QStringLiteral("11") },
        { "as typed", &digitado, QStringLiteral("CNPJ"), QStringLiteral(" 12.345 "),
            QStringLiteral(" 12.345 ") },
        { "as typed, blank", &digitado, QStringLiteral("CNPJ"), QStringLiteral("  "), {} },
        { "ciphered", &cifrado, QStringLiteral("Login"), QStringLiteral(" bia"),
            QStringLiteral("cifra:bia") },
        { "ciphered, empty stays Null", &cifrado, QStringLiteral("Login"), QString(), {} },
    };
    bar.EditarRegistro();
    for (const auto &c : casos) {
        c.caixa->setText(c.digitado);
        v.Gravar(bar);
        const QVariant g = bar.Campo(c.coluna);
        // A Null and an empty string both read as "" through toString(), so isNull() is checked
        // separately. Without it the "blanks give ''" case would also pass with a Null.
        if (c.gravado.isValid()) {
            EXPECT_FALSE(g.isNull()) << c.nome;
            EXPECT_EQ(g.toString(), c.gravado.toString()) << c.nome;
        } else {
            // An invalid QVariant is null as well, so isValid() is needed to tell a Null written
            // to the column from no value at all.
            EXPECT_TRUE(g.isValid() && g.isNull()) << c.nome;
        }
    }
    rota.setChecked(false);
    // The 59 seconds have no place in the HH:mm format, and the value stored below ends at the
    // minute: 08:09:00.
    bloqueio.setDateTime(QDateTime(QDate(2027, 3, 4), QTime(8, 9, 59)));
    v.Gravar(bar);
    EXPECT_EQ(bar.Campo(QStringLiteral("IgnorarRota")), QVariant(true));
    EXPECT_EQ(bar.Campo(QStringLiteral("FimBloqueio")),
        QVariant(QDateTime(QDate(2027, 3, 4), QTime(8, 9))));

    // Typed, the state comes out in capitals with the cursor where it was.
    uf.show();
    QTest::keyClicks(&uf, QStringLiteral("sp"));
    // Neither Gravar nor Ler runs between the keys and this check, so the capitals come from the
    // typing itself.
    EXPECT_EQ(uf.text(), QStringLiteral("SP"));
    EXPECT_EQ(uf.cursorPosition(), 2);

    // Emptied, the block period shows today at midnight.
    v.Limpar();
    EXPECT_EQ(bloqueio.dateTime(), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
}

TEST_P(Vinculos, ThePasswordBoxLosesTheShownValueAtTheFirstKey)
{
    CVelBarCadastro bar(conexao(), { QStringLiteral("T"), QStringLiteral("K"), {}, {} });
    QLineEdit senha;
    senha.setEchoMode(QLineEdit::Password);
    VinculoCampos v;
    v.Adicionar(QStringLiteral("SenhaAcesso"), &senha, VinculoCampos::Tipo::Senha);
    bar.Tabela({ QVariantMap {
        { QStringLiteral("K"), 1 }, { QStringLiteral("SenhaAcesso"), QStringLiteral("1234") } } });
    v.Ler(bar);
    senha.show();
    senha.setFocus();
    // With the cursor at the end and nothing selected, a plain box would turn the two keys into
    // "123498". Getting "98" shows that the first key cleared the stored value and the second was
    // simply added.
    senha.end(false);
    QTest::keyClicks(&senha, QStringLiteral("98"));
    EXPECT_EQ(senha.text(), QStringLiteral("98"));
    // Only the first key after a row is shown: an empty box keeps typing.
    QTest::keyClick(&senha, Qt::Key_Backspace);
    EXPECT_EQ(senha.text(), QStringLiteral("9"));
    // Reading the row again arms the clearing once more, and any first key sets it off: Backspace
    // empties the box where it would otherwise leave "123".
    v.Ler(bar);
    QTest::keyClick(&senha, Qt::Key_Backspace);
    EXPECT_TRUE(senha.text().isEmpty());
}

TEST_P(Vinculos, TheCardNumberFieldTakesDigitsOnlyAndNoLeadingZero)
{
    CampoNumeroCartao campo;
    campo.show();
    campo.setFocus();
    struct Caso
    {
        const char *nome;
        QString digitado;
        QString fica;
    };
    const QList<Caso> casos {
        { "digits", QStringLiteral("123"), QStringLiteral("123") },
        { "other keys dropped", QStringLiteral("1a-2 ,3"), QStringLiteral("123") },
        { "leading zeros", QStringLiteral("0012"), QStringLiteral("12") },
        { "a lone zero", QStringLiteral("0"), QString() },
        { "16 at most", QStringLiteral("12345678901234567890"),
            QStringLiteral("1234567890123456") },
    };
    for (const auto &c : casos) {
        // Each case starts from an empty box, as a zero is dropped only while it would lead the
        // number.
        campo.clear();
        QTest::keyClicks(&campo, c.digitado);
        EXPECT_EQ(campo.text(), c.fica) << c.nome;
    }
    // Backspace works; Ctrl+A selects the whole number, as in any box.
    QTest::keyClick(&campo, Qt::Key_Backspace);
    // The box still holds the 16 digits of the last case in the table, so one Backspace leaves 15.
    // A case added after that one would change this result.
    EXPECT_EQ(campo.text(), QStringLiteral("123456789012345"));
    QTest::keyClick(&campo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(campo.selectedText(), QStringLiteral("123456789012345"));

    // A pasted number with two leading zeros loses both, and one copied
    // with its line end is still that number.
    campo.clear();
    QApplication::clipboard()->setText(QStringLiteral("00456"));
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo.text(), QStringLiteral("456"));
    campo.clear();
    QApplication::clipboard()->setText(QStringLiteral(" 789\r\n"));
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo.text(), QStringLiteral("789"));

    // A paste that is no card number is refused whole: the number the box
    // held stays, selected or not, nothing of the paste kept.
    struct Colagem
    {
        const char *nome;
        QString colado;
    };
    // Pasting is stricter than typing: the keys "1a-2 ,3" leave "123", but a pasted "4x5" gives
    // nothing at all, not "45".
    const QList<Colagem> recusadas {
        { "letters and signs", QStringLiteral("abc-1.5e3") },
        { "a letter inside", QStringLiteral("4x5") },
        { "a number longer than the box", QStringLiteral("12345678901234567") },
        { "nothing", QString() },
    };
    for (const auto &c : recusadas) {
        // With everything selected an ordinary paste would first delete the old number, so a
        // refusal has to be decided before the box is touched.
        for (const bool selecionado : { true, false }) {
            campo.setText(QStringLiteral("5006"));
            if (selecionado)
                campo.selectAll();
            else
                campo.setCursorPosition(2);
            QApplication::clipboard()->setText(c.colado);
            QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(campo.text(), QStringLiteral("5006")) << c.nome << " " << selecionado;
            // Box and clipboard are unchanged after the refused Ctrl+V, so the direct call meets
            // the same input and must report the refusal by its result.
            EXPECT_FALSE(campo.Colar()) << c.nome;
            EXPECT_EQ(campo.text(), QStringLiteral("5006")) << c.nome;
        }
    }
    // Digits go in where the cursor stands, while the number fits.
    campo.setText(QStringLiteral("5006"));
    // The cursor splits the number into 50 and 06, so 77 goes in between and gives 507706.
    campo.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("77"));
    EXPECT_TRUE(campo.Colar());
    EXPECT_EQ(campo.text(), QStringLiteral("507706"));
}

// A card stored with leading zeros is that card: the box shows it as it
// came, and only the operator's own typing loses the zeros.
TEST_P(Vinculos, TheCardNumberFieldShowsAStoredNumberAsStored)
{
    CampoNumeroCartao campo;
    campo.show();
    campo.setFocus();
    campo.setText(QStringLiteral("0100"));
    EXPECT_EQ(campo.text(), QStringLiteral("0100"));
    campo.setCursorPosition(4);
    // The key first makes "01005". The zeros are then taken off the whole number, the stored one
    // included, which leaves "1005".
    QTest::keyClicks(&campo, QStringLiteral("5"));
    EXPECT_EQ(campo.text(), QStringLiteral("1005"));
}

PORTARIS_AMBOS_MOTORES(Vinculos);

} // namespace
