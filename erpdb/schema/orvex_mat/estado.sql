-- States, with the tax authority's code used in access keys and the state's
-- time zone for e-document dates.
CREATE TABLE ORVEX_MAT.ESTADO (
  UF                  VARCHAR2(2) NOT NULL,
  NOME                VARCHAR2(50),
  CODIGO_ORGAO_SEFAZ  NUMBER(2),
  FUSO_HORARIO        VARCHAR2(6),
  CONSTRAINT PK_ESTADO PRIMARY KEY (UF)
);
