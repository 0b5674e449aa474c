#pragma once

#include "FormularioZarvo.h"

#include "Conexao.h"
#include "ErroBanco.h"

#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

// One siren schedule of a terminal: a time of day (hours and minutes), the
// weekdays it applies on, and whether it is kept without sounding.
struct CSirene
{
    QTime Horario;
    bool Desativada = false;
    bool Segunda = false;
    bool Terca = false;
    bool Quarta = false;
    bool Quinta = false;
    bool Sexta = false;
    bool Sabado = false;
    bool Domingo = false;

    // Monday (0) to Sunday (6).
    std::array<bool, 7> Dias() const;
    void DefinirDias(const std::array<bool, 7> &dias);
    // The stored form of the days: 1 Monday, 2 Tuesday, ... 64 Sunday.
    int DiasHabilitados() const;
    void DefinirDiasHabilitados(int mascara);
};

// The siren schedules of the terminal shown, kept in memory while the
// operator edits them and written with the terminal's row: the list, the
// entry of one schedule (new or changed) and their limits.
class SirenesZarvo
{
public:
    static constexpr int kLimite = 100;
    enum Modo { Nenhum = 0, Inclusao = 1, Alteracao = 2 };

    const QList<CSirene> &Sirenes() const { return m_sirenes; }
    // The list's entries, in list order; an entry's item data is its
    // position counted from 1.
    QStringList Entradas() const;
    static QString TextoEntrada(const CSirene &s);

    // The entry frame: open while a schedule is entered.
    bool EntradaAberta() const { return m_modo != Nenhum; }
    Modo ModoSirene() const { return m_modo; }
    // What the entry shows: the time picker, the seven day boxes and the
    // disable box.
    CSirene &Entrada() { return m_entrada; }
    const CSirene &Entrada() const { return m_entrada; }

    // Buttons. A message means the step stopped there; posicao is the
    // selected entry's item data (0: none selected).
    [[nodiscard]] std::optional<MensagemZarvo> Incluir();
    void Editar(int posicao);
    [[nodiscard]] std::optional<MensagemZarvo> Confirmar(int posicao);
    void Cancelar();
    void Excluir(int posicao);

    // The schedules of a terminal, ordered by time; nothing left of those
    // shown before.
    [[nodiscard]] platform::database::ErroBanco Carregar(
        platform::database::Conexao &conexao, qint32 numero);
    void Limpar();
    // The terminal's stored schedules replaced by those in memory, in list
    // order. The caller holds the transaction.
    [[nodiscard]] platform::database::ErroBanco Gravar(
        platform::database::Conexao &conexao, qint32 numero) const;

private:
    QList<CSirene> m_sirenes;
    CSirene m_entrada;
    Modo m_modo = Nenhum;
};
