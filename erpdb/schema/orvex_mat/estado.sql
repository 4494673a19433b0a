-- States, with the tax authority's code used in access keys.
CREATE TABLE ORVEX_MAT.ESTADO (
  UF                  VARCHAR2(2) NOT NULL,
  NOME                VARCHAR2(50),
  CODIGO_ORGAO_SEFAZ  NUMBER(2),
  CONSTRAINT PK_ESTADO PRIMARY KEY (UF)
);
