~V
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.   NO  : One line per depth step
~W
 STRT.M   1500.0 : START DEPTH
 STOP.M   1502.5 : STOP DEPTH
 STEP.M   0.5 : STEP
 NULL.   -999.25 : NULL VALUE
~C
 DEPT.M    : Depth
 VP  .M/S  : P velocity, a dropout written as -22.6
 VS  .M/S  : S velocity
 RHOB.G/C3 : Density, 0 where the pad lost contact
 PHIE.V/V  : Porosity
~A
1500.0  3000.0  1500.0  2.30  0.20
1500.5   -22.6  1520.0  2.31  0.18
1501.0  3100.0  1550.0  2.35  0.15
1501.5  3150.0  1570.0  0.00  0.14
1502.0  2900.0  1450.0  2.25  0.24
1502.5  2950.0  1480.0  2.28  0.22
