#pragma once

#include "EmpregadoresRep.h"
#include "ui_PaginaEmpresasRep.h"

#include <QDialog>

#include <optional>

class IContextoRep;

// The employers of the REP manager's database a company is linked to: every
// employer listed, those of the company's stored links ticked. "&Incluir"
// hands the ticked ones to the company register, which fills its grid of
// linked employers from them; "Cancelar" hands over nothing. Nothing is
// stored here. Modal; the company register opens it.
class frmCadEmpresasRep : public QDialog, public Ui::PaginaEmpresasRep
{
    Q_OBJECT

public:
    explicit frmCadEmpresasRep(
        IContextoRep &contexto, QWidget *parent = nullptr, qint32 codEmpresa = 0);

    // Shows the window modally: the ticked employers after "&Incluir"
    // (possibly none), nothing after "Cancelar" or when the REP manager's
    // database could not be read.
    std::optional<QList<EmpregadoresRep::Empregador>> AbrirJanela();
    // What "&Incluir" handed over; empty before.
    const std::optional<QList<EmpregadoresRep::Empregador>> &Escolhidos() const
    {
        return m_escolhidos;
    }

private:
    void preencher(IContextoRep &contexto, qint32 codEmpresa);
    void incluir();

    std::optional<QList<EmpregadoresRep::Empregador>> m_escolhidos;
    QList<EmpregadoresRep::Empregador> m_empregadores;
    bool m_lida = false;
};
