// The siren schedules of a terminal in memory: the limit, the duplicate
// time, the days, the list's entries and the positions after a delete.

#include "ProgramaZarvo.h"

#include "SirenesZarvo.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so s starts without schedules and nothing
// carries over from one test to the next. The texts have to be installed first because the
// refusals carry their text as well as their id, and offset 0 makes them Portuguese.
class Sirenes : public testing::Test
{
protected:
    void SetUp() override
    {
        QString erro;
        ASSERT_TRUE(TextosCliente::Instalar(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
    }

    // A confirmed schedule; the message that refused it, if any.
    std::optional<MensagemZarvo> incluir(
        QTime hora, std::array<bool, 7> dias, bool desativada = false)
    {
        // A refusal here means no entry was opened, so the fields below must not be touched and
        // the message goes straight back to the caller.
        if (auto m = s.Incluir())
            return m;
        s.Entrada().Horario = hora;
        s.Entrada().DefinirDias(dias);
        s.Entrada().Desativada = desativada;
        // 0 stands for a new schedule. A changed one is confirmed with its position counted from
        // 1, as Confirmar(1) after Editar(1) does below.
        return s.Confirmar(0);
    }

    SirenesZarvo s;
};

constexpr std::array<bool, 7> Segunda { true, false, false, false, false, false, false };
constexpr std::array<bool, 7> Terca { false, true, false, false, false, false, false };

TEST_F(Sirenes, ANewScheduleStartsAtMidnightWithoutDays)
{
    ASSERT_FALSE(s.Incluir());
    EXPECT_TRUE(s.EntradaAberta());
    EXPECT_EQ(s.ModoSirene(), SirenesZarvo::Inclusao);
    EXPECT_EQ(s.Entrada().Horario, QTime(0, 0));
    EXPECT_EQ(s.Entrada().DiasHabilitados(), 0);
    EXPECT_FALSE(s.Entrada().Desativada);

    // No day: refused, the entry stays open.
    const auto m = s.Confirmar(0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 1500);
    EXPECT_TRUE(s.EntradaAberta());
    s.Cancelar();
    EXPECT_FALSE(s.EntradaAberta());
    EXPECT_TRUE(s.Sirenes().isEmpty());
}

TEST_F(Sirenes, AHundredSchedulesAtMost)
{
    // One schedule per minute keeps the times apart, so the duplicate rule cannot answer before
    // the limit does: i = 99 gives 01:39.
    for (int i = 0; i < SirenesZarvo::kLimite; ++i)
        ASSERT_FALSE(incluir(QTime(i / 60, i % 60), Segunda)) << i;
    const auto m = s.Incluir();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 1503);
    EXPECT_EQ(m->texto,
        QStringLiteral("Não é possível incluir outro horário para a sirene!\nO limite de 100 "
                       "horários já foi atingido."));
    EXPECT_EQ(m->botoes, modGlobal::vbExclamation);
    EXPECT_FALSE(s.EntradaAberta());
    EXPECT_EQ(s.Sirenes().size(), 100);
}

TEST_F(Sirenes, TwoSchedulesNeverShareATime)
{
    ASSERT_FALSE(incluir(QTime(12, 0), Segunda));
    ASSERT_FALSE(incluir(QTime(13, 0), Segunda));
    // Thirty seconds apart still counts as the same time, so the comparison stops at the minute.
    const auto m = incluir(QTime(12, 0, 30), Terca);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 1501);
    EXPECT_TRUE(s.EntradaAberta()) << "the entry stays open";
    s.Cancelar();

    // Changing a schedule without changing its time is accepted; taking
    // another's time is not.
    s.Editar(1);
    EXPECT_EQ(s.ModoSirene(), SirenesZarvo::Alteracao);
    s.Entrada().Terca = true;
    EXPECT_FALSE(s.Confirmar(1));
    // Monday is worth 1 and Tuesday 2, which makes 3.
    EXPECT_EQ(s.Sirenes().first().DiasHabilitados(), 3);
    s.Editar(2);
    s.Entrada().Horario = QTime(12, 0);
    const auto outra = s.Confirmar(2);
    ASSERT_TRUE(outra);
    EXPECT_EQ(outra->id, 1501);
}

TEST_F(Sirenes, EntriesReadAsTheListShowsThem)
{
    // Saturday and Sunday are the bits 32 and 64, hence the 96 expected further down. The times
    // are added out of order on purpose: the list keeps the order of entry and does not sort by
    // hour.
    ASSERT_FALSE(incluir(QTime(18, 5), { false, false, false, false, false, true, true }, true));
    ASSERT_FALSE(incluir(QTime(7, 30), { true, false, false, false, true, false, false }));
    ASSERT_FALSE(incluir(QTime(9, 0), Terca));
    EXPECT_EQ(s.Entradas(),
        (QStringList { QStringLiteral("18:05 - Sáb/Dom - Desativada"),
            QStringLiteral("07:30 - Seg/Sex"), QStringLiteral("09:00 - Ter") }))
        << "a new schedule goes to the end";
    EXPECT_EQ(s.Sirenes().first().DiasHabilitados(), 96);

    // A stored schedule without days loses the blank of " - ".
    CSirene semDias { QTime(12, 0) };
    EXPECT_EQ(SirenesZarvo::TextoEntrada(semDias), QStringLiteral("12:00 -"));

    s.Excluir(2);
    EXPECT_EQ(s.Entradas(),
        (QStringList {
            QStringLiteral("18:05 - Sáb/Dom - Desativada"), QStringLiteral("09:00 - Ter") }));
    // Positions count from 1, so 0 and 3 both fall outside the two schedules left. Either call
    // must leave the list alone and open no entry.
    s.Excluir(0); // nothing selected
    s.Editar(3); // past the end
    EXPECT_EQ(s.Sirenes().size(), 2);
    EXPECT_FALSE(s.EntradaAberta());
}

TEST(DiasDaSirene, OneBitPerWeekday)
{
    CSirene s;
    // 17 is 16 + 1: bit 0 is Monday and bit 4 is Friday. The values 127 and 64 below pin the full
    // week and the highest bit, Sunday.
    s.DefinirDiasHabilitados(17);
    EXPECT_TRUE(s.Segunda && s.Sexta);
    EXPECT_FALSE(s.Terca || s.Quarta || s.Quinta || s.Sabado || s.Domingo);
    s.DefinirDiasHabilitados(127);
    EXPECT_EQ(s.DiasHabilitados(), 127);
    s.DefinirDiasHabilitados(64);
    EXPECT_TRUE(s.Domingo);
    EXPECT_EQ(s.DiasHabilitados(), 64);
}

} // namespace
