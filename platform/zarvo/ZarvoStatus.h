#pragma once

/* Results of the Zarvo link calls. Callers of the system test only for
 * ZARVO_ENVIADO and ZARVO_RECEBIDO; the other values say why a call failed,
 * for the debug trace and for tests. */
#define ZARVO_NADA_FEITO 0 /* link not open, or arguments refused */
#define ZARVO_ENVIADO 31 /* the terminal acknowledged the frame */
#define ZARVO_RECUSADO 32 /* the terminal refused the frame */
#define ZARVO_SEM_CONFIRMACAO 33 /* no acknowledgement within the wait */
#define ZARVO_NAO_CONECTADO 34 /* TCP: that terminal is not connected */
#define ZARVO_FALHA_LINHA 35 /* the line or connection failed while writing */
#define ZARVO_RECEBIDO 40 /* the reply arrived and is in the buffer */
#define ZARVO_SEM_DADOS 41 /* the terminal has nothing for that request */
#define ZARVO_SEM_RESPOSTA 42 /* no reply within the wait */
#define ZARVO_RESPOSTA_INVALIDA 43 /* a reply came with another length */
