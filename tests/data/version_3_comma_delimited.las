~Version
 VERS.   3.0 : CWLS LOG ASCII STANDARD - VERSION 3.0
 WRAP.   NO  : One line per depth step
 DLM .   COMMA : Delimiting character between data columns
~Well
 STRT.M   1000.0 : First index value
 STOP.M   1001.0 : Last index value
 STEP.M   0.5 : Step
 NULL.    -999.25 : Null value
~Log_Parameter
 BS  .MM   216 : Bit size  {F}
~Log_Definition
 DEPT.M     : Depth         {F}
 DT  .US/F  : Sonic         {F}
 RHOB.G/C3  : Bulk density  {F}
~Log_Data | Log_Definition
1000.0,88.5,2.31
1000.5, 89.25, -999.25
 1001.0 , 90.0 , 2.35
~Core_Definition
 CORET.M   : Core top     {F}
 CDES .    : Description  {S}
~Core_Data | Core_Definition
1000.2,Fine sandstone
