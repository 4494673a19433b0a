-- Materials bought by the installation; SITUACAO 'D' unblocked, 'B' blocked;
-- TIPO_MATERIAL 'S' a service; UTILIZA_LOTE_VALIDADE 'S' when its stock is kept
-- by batch and expiry date; CODIGO_ALMOXARIFADO its usual warehouse.
CREATE TABLE ORVEX_MAT.MATERIAL (
  CODIGO_MATERIAL                NUMBER(10) NOT NULL,
  NOME                           VARCHAR2(100) NOT NULL,
  CODIGO_UNIDADE_MEDIDA          VARCHAR2(6),
  TIPO_MATERIAL                  VARCHAR2(1) DEFAULT 'M',
  SITUACAO                       VARCHAR2(1) DEFAULT 'D',
  CODIGO_GRUPO                   NUMBER(5),
  CODIGO_FAMILIA                 NUMBER(5),
  ID_CLASSIFICACAO_FISCAL        NUMBER(10),
  DESTACA_IPI_BASE_CALCULO_ICMS  NUMBER(1) DEFAULT 0,
  UTILIZA_LOTE_VALIDADE          VARCHAR2(1) DEFAULT 'N',
  CODIGO_ALMOXARIFADO            NUMBER(5),
  APLICACAO_DIRETA               NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_MATERIAL PRIMARY KEY (CODIGO_MATERIAL)
);
