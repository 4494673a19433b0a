-- Tax lines of an inbound invoice: one row per tax type, nature of operation
-- (CFOP) and kind of taxation, plus the other taxes and withholdings typed by
-- hand. ORIGEM 'A' marks the rows ORVEX_MAT.PKG_TRIBUTACAO_ENTRADA generates
-- from the items; a row written without an origin is a manual one, so the
-- regeneration of the automatic rows never takes a typed withholding with it.
CREATE TABLE ORVEX_MAT.TRIBUTACAO_ENTRADA (
  SEQUENCIAL_TRIBUTACAO_ENTRADA NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10) NOT NULL,
  CODIGO_TIPO_IMPOSTO           NUMBER(5),
  CODIGO_TIPO_TRIBUTACAO        NUMBER(2),
  CODIGO_NATUREZA_OPERACAO      NUMBER(10),
  BASE_CALCULO                  NUMBER(15,2),
  ALIQUOTA                      NUMBER(9,4),
  IMPOSTO_CREDITADO             NUMBER(15,2),
  OBSERVACOES                   VARCHAR2(500),
  REDUCAO_BASE_ICMS             NUMBER(9,4),
  IMPOSTO_CALCULADO             NUMBER(15,2),
  ID_TRIBUTACAO_BASE            NUMBER(10),
  ALIQUOTA_ICMS_CORRESP         NUMBER(9,4),
  DIFERENCIAL_ALIQUOTA          NUMBER(7,4),
  DESTACADO                     NUMBER(1),
  ID_TIPO_RETENCAO_IRRF         NUMBER(10),
  LIBERADO_IMPOSTO_CREDITADO    NUMBER(1),
  ORIGEM                        VARCHAR2(1) DEFAULT 'M',
  CONSTRAINT PK_TRIBUTACAO_ENTRADA PRIMARY KEY (SEQUENCIAL_TRIBUTACAO_ENTRADA)
);
