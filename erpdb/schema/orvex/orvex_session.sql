-- Session parameters the host leaves for the module ("*BDE*" rows, in N_VALUE order).
CREATE TABLE ORVEX.ORVEX_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  N_VALUE  NUMBER,
  C_VALUE  VARCHAR2(4000)
);
