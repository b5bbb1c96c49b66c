~Version information, as a Windows editor saves it
 VERS.2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.YES : Multiple lines per depth step
~Well
 STRT.M   1500.0 : START DEPTH
 STOP.M   1500.5 : STOP DEPTH
 STEP.M   0.25 : STEP
 NULL.   -999.25 : NULL VALUE
~Curves
 DEPT.M     : Depth
 DT  .US/F  : Sonic
 DTS .US/F  : Shear sonic
 RHOB.G/C3  : Density
~A
1500.0
  100.0  180.0  2.30
1500.25
  101.0  181.0  2.31
1500.5
  102.0  182.0  2.32
