#pragma once

#include "CGerenciadorRepBD.h"
#include "IContextoCadastro.h"

// A register's context with the link to the REP manager's database: what
// the parts that write to it (the REP link's own part, the company, employee
// and card registers, the fingerprint enrolment) take.
class IContextoRep : public IContextoCadastro
{
public:
    virtual CGerenciadorRepBD &GerenciadorRep() = 0;
    // The run's GerenciadorRepHabilitado: the link is configured and on.
    virtual bool GerenciadorRepHabilitado() const = 0;
};
