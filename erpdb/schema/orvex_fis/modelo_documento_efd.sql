-- Fiscal document models (the EFD table: "01", "55", "57" ...) with the
-- species and series a new invoice of the model starts with.
CREATE TABLE ORVEX_FIS.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL,
  CODIGO                   VARCHAR2(2) NOT NULL,
  DESCRICAO                VARCHAR2(100),
  ESPECIE_PADRAO           VARCHAR2(10),
  SERIE_PADRAO             VARCHAR2(5),
  FORMATO_SERIE            VARCHAR2(10),
  ELETRONICO               NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD PRIMARY KEY (ID_MODELO_DOCUMENTO_EFD)
);
