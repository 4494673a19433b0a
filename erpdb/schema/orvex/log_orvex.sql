-- Audit trail written by the screens.
CREATE TABLE ORVEX.LOG_ORVEX (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(100),
  ACTION      VARCHAR2(100),
  OBSERVACAO  VARCHAR2(4000)
);
