~VERSION INFORMATION
 VERS.   3.0 : CWLS LOG ASCII STANDARD - VERSION 3.0
 WRAP.   NO  : One line per depth step
 DLM .   TAB : Delimiting character between data columns
~Well Information
 STRT.M   2500.0 : First index value
 STOP.M   2501.0 : Last index value
 STEP.M   0.5 : Step
 NULL.    -999.25 : Null value
~Curve Information
 DEPT.M     : Depth        {F}
 DTS .US/F  : Shear sonic  {F}
~Core_Definition
 CORET.M   : Core top     {F}
 COREB.M   : Core bottom  {F}
~Core[1] | Core_Definition
2500.1	2500.6
~ASCII | CURVE
2500.0	150.5
2500.5	 151.0
2501.0	-999.25
