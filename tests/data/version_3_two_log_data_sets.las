~Version
 VERS.   3.0 : CWLS LOG ASCII STANDARD - VERSION 3.0
 DLM .   SPACE : Delimiting character between data columns
~Well
 STRT.M   10.0 : First index value
 STOP.M   11.0 : Last index value
 STEP.M   1.0 : Step
 NULL.    -999.25 : Null value
~Log_Definition[1]
 DEPT.M     : Depth                  {F}
 GR  .GAPI  : Gamma ray              {F}
~Log_Data[1] | Log_Definition[1]
10.0  55.0
11.0  56.0
~Log_Definition[2]
 DEPT.M     : Depth                  {F}
 GR  .GAPI  : Gamma ray, repeat pass {F}
~Log_Data[2] | Log_Definition[2]
10.0  54.5
11.0  55.5
