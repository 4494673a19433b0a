-- Approval requests of an invoice's warnings. SITUACAO 'P' requested by the
-- register; the approvers set 'R' rejected, 'A' approved or 'V' signed.
CREATE TABLE ORVEX_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (
  ID_APROVACAO_DIVERG_WORKFLOW  NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10) NOT NULL,
  DATA                          DATE,
  USUARIO                       VARCHAR2(30),
  SITUACAO                      VARCHAR2(1) DEFAULT 'P',
  JUSTIFICATIVA                 VARCHAR2(4000),
  CONSTRAINT PK_APROVACAO_DIVERG_WORKFLOW PRIMARY KEY (ID_APROVACAO_DIVERG_WORKFLOW)
);
