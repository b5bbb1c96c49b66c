~V
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.   NO  : One line per depth step
~W
 STRT.M   1500.0 : START DEPTH
 STOP.M   1504.5 : STOP DEPTH
 STEP.M   0.5 : STEP
 NULL.   -999.25 : NULL VALUE
~C
 DEPT.M       : Depth
 VP  .M/S     : P velocity
 VS  .M/S     : S velocity
 RHOB.G/C3    : Density
 PHI .V/V     : Porosity, one junk value of -4631.0577 written without the NULL marker
~A
 1500.0   3000   1500   2.30   0.20
 1500.5   3100   1560   2.31   0.18
 1501.0   2950   1470   2.28   0.22
 1501.5   3200   1620   2.36   0.15
 1502.0   2900   1440   2.25   0.24
 1502.5   3050   1530   2.32   -4631.0577
 1503.0   3150   1590   2.34   0.17
 1503.5   2980   1490   2.29   0.21
 1504.0   3250   1650   2.38   0.13
 1504.5   3020   1510   2.30   0.19
